// Words of a skin source as an author types them: near misses of a known
// name, bytes shown safely in a message, names the device can store.
#pragma once

#include <string>
#include <vector>

namespace skintool {

// The known name closest to word (ASCII case ignored, at most two edits
// away), or empty when none is that close.
std::string NearestName(const std::string& word, const std::vector<std::string>& known);

// "; did you mean X?" for a near miss, else "; known are: A, B, ...".
std::string SuggestName(const std::string& word, const std::vector<std::string>& known);

// The text with control characters, backslashes and bytes that are not
// UTF-8 written as \xHH, so that a message stays one readable line.
std::string EscapeForMessage(const std::string& text);

// A whole message with its control characters (C0, DEL and C1 in UTF-8)
// written as \xHH and everything else as it is, so that a name that reached
// it unescaped cannot move the cursor or recolour the terminal; text escaped
// before passes through unchanged.
std::string WithoutControlCharacters(const std::string& message);

// Why a skin name cannot be a folder or package name of the device's
// \Skins folder and a skin choice of the settings, or empty when it can.
std::string SkinNameProblem(const std::string& name);

}  // namespace skintool
