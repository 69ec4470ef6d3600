// Member names of a skin package as the tool shows them and as the files
// unpacking makes of them.
#pragma once

#include <string>

namespace skintool {

// The name on one line that nothing can forge: a line feed, a tab and a
// backslash as \n, \t and \\, other control characters as \xHH, a lone
// surrogate as \uXXXX, and everything else as UTF-8.
std::string PrintableMemberName(const std::u16string& name);

// The host file name a member is unpacked to (UTF-8; a lone surrogate
// becomes U+FFFD, so two names can map to one file).
std::string HostFileName(const std::u16string& name);

}  // namespace skintool
