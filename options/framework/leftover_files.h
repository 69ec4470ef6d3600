// Files an update left for the next restart to delete.
#pragma once

// True when a replaced library waits for deletion at the next restart
// ("\\Windows\\FilesToBeDeleted\\ZKb*.tmp").
bool HasLeftoverFiles();
