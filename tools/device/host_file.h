// Files of the host, read the way the system reads files of the device.
#pragma once

#include <string>
#include <vector>

namespace zkbd_tool {

// The file's bytes as ReadWholeFile gives them: a zero byte where the read
// ended and another at size + 1. False with the reason when it cannot be read.
bool ReadHostFile(const std::string& path, std::vector<char>* bytes, std::string* reason);

}  // namespace zkbd_tool
