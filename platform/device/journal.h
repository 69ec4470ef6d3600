// The device journal: one JSON object per line in journal.jsonl, appended by
// every process of the device. Each line has "tick" (the device clock),
// "pid", "kind" and the fields of the event, e.g.
//   {"tick":100040,"pid":812,"kind":"process","path":"\\Windows\\ZKbdOpt.exe","cmdline":"-p:1a"}
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

struct JournalField {
    using Value = std::variant<std::int64_t, bool, std::string, std::u16string>;
    std::string name;
    Value value;

    JournalField(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    JournalField(std::string n, int v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    JournalField(std::string n, unsigned v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    JournalField(std::string n, long long v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    JournalField(std::string n, unsigned long v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    JournalField(std::string n, bool v) : name(std::move(n)), value(v) {}
    JournalField(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    JournalField(std::string n, const char* v) : name(std::move(n)), value(std::string(v ? v : "")) {}
    JournalField(std::string n, std::u16string v) : name(std::move(n)), value(std::move(v)) {}
    JournalField(std::string n, const char16_t* v) : name(std::move(n)), value(std::u16string(v ? v : u"")) {}
};

// Appends one event. Lines are written with a single append, so lines of
// different processes never interleave.
void JournalWrite(std::string_view kind, std::initializer_list<JournalField> fields);
void JournalWrite(std::string_view kind, const std::vector<JournalField>& fields);

// JSON text of a string, with quotes.
std::string JsonQuote(std::string_view utf8);

// All lines of the current device's journal (for tests).
std::vector<std::string> JournalLines();

}  // namespace platform
