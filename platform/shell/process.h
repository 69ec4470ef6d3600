// Starting programs: CreateProcessW and ShellExecuteEx.
#pragma once

#include "platform/core/types.h"
