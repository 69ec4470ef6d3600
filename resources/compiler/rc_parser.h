// zkbd-rc: the tokens and the parser of resource descriptions, and the
// little-endian writer the compiled resources are made with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/utf.h"

namespace rc {

namespace fs = std::filesystem;

// Resource type numbers as Windows defines them. Each is paired with a resource's id as its key,
// so a menu and a dialog may share a number.
inline constexpr unsigned kBitmap = 2, kMenu = 4, kDialog = 5, kString = 6, kRcData = 10;

// The message is complete as thrown; main prints it and exits with 1.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};


struct Token {
    std::string text;
    bool quoted = false;
    int line = 0;
};

std::vector<Token> Tokenize(const std::string& src, const std::string& file);

// Published values of the style names that templates use.
const std::map<std::string, std::uint32_t>& Names();

// A cursor over the token list that only moves forward, one token at a time. Reading past the end
// throws, while PeekIs and NextIsNumber answer false there, so a loop that waits for "end" fails
// at its next read instead of running on.
class Parser {
public:
    Parser(std::vector<Token> tokens, std::string file) : tokens_(std::move(tokens)), file_(std::move(file)) {}

    bool AtEnd() const { return pos_ >= tokens_.size(); }
    const Token& Peek() const {
        if (AtEnd()) throw Fail("unexpected end of file");
        return tokens_[pos_];
    }
    bool PeekIs(const char* word) const { return !AtEnd() && !tokens_[pos_].quoted && tokens_[pos_].text == word; }
    Token Next() {
        Token t = Peek();
        ++pos_;
        return t;
    }
    // The token is already taken when it is checked, so its own line goes to Fail, which would
    // otherwise name the next token's.
    std::string Word() {
        Token t = Next();
        if (t.quoted) throw Fail("expected a word, found \"" + t.text + "\"", t.line);
        return t.text;
    }
    std::string Quoted() {
        Token t = Next();
        if (!t.quoted) throw Fail("expected a quoted text, found " + t.text, t.line);
        return t.text;
    }
    // A number, a style name, or several joined by '|'.
    std::int64_t Number() {
        // All parts must stand in one token, without blanks: WS_CHILD|WS_VISIBLE gives 0x50000000.
        Token t = Next();
        if (t.quoted) throw Fail("expected a number, found \"" + t.text + "\"", t.line);
        std::int64_t value = 0;
        std::stringstream parts(t.text);
        std::string part;
        while (std::getline(parts, part, '|')) {
            auto it = Names().find(part);
            if (it != Names().end()) {
                value |= it->second;
                continue;
            }
            try {
                std::size_t used = 0;
                // Base 0 reads 0x10 as 16 and 010 as octal 8.
                std::int64_t v = std::stoll(part, &used, 0);
                // Refuses trailing characters, as in 12x; the catch below turns this into a Fail
                // with the line.
                if (used != part.size()) throw std::invalid_argument(part);
                value |= v;
            } catch (const std::exception&) {
                throw Fail("not a number or known name: " + part, t.line);
            }
        }
        return value;
    }
    // Tells an optional number from the next keyword, as after a control's style. Only the start
    // of the token is looked at; Number does the full check.
    bool NextIsNumber() const {
        if (AtEnd() || tokens_[pos_].quoted) return false;
        const std::string& s = tokens_[pos_].text;
        return !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || Names().count(s.substr(0, s.find('|'))));
    }
    // Returns the error for the caller to throw. Without a line it uses the current token's, or at
    // the end the last token's.
    Error Fail(const std::string& why, int line = -1) const {
        if (line < 0) line = AtEnd() ? (tokens_.empty() ? 1 : tokens_.back().line) : tokens_[pos_].line;
        return Error(file_ + ":" + std::to_string(line) + ": " + why);
    }
    int Line() const { return AtEnd() ? 0 : tokens_[pos_].line; }

private:
    std::vector<Token> tokens_;
    std::string file_;
    std::size_t pos_ = 0;
};

// ---- binary writer ----------------------------------------------------------
struct Bytes {
    std::vector<std::uint8_t> data;
    void U16(std::uint32_t v) {
        data.push_back(static_cast<std::uint8_t>(v));
        data.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Low word first: 0x12345678 is stored as 78 56 34 12.
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Written as UTF-16 with a closing zero, so an empty text is one zero word.
    void Text(const std::string& utf8) {
        for (char16_t c : platform::FromUtf8(utf8)) U16(c);
        U16(0);
    }
    // Counts from the start of this block, so a block appended to another stays aligned only if it
    // starts at a multiple of 4 there.
    void Align4() {
        while (data.size() % 4) data.push_back(0);
    }
};

std::uint16_t Id16(std::int64_t v, const Parser& p);
std::vector<std::uint8_t> ReadFile(const fs::path& path);

}  // namespace rc
