/*
 * Appends events to the device's journal as single JSON lines and reads them back. Both
 * JournalWrite overloads share the Write template, which adds tick and process id and opens the
 * file anew for each line. JournalLines returns the stored text without parsing it.
 */
#include "platform/device/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "platform/base/host_text.h"
#include "platform/base/utf.h"
#include "platform/device/clock.h"
#include "platform/device/device.h"

namespace platform {

std::string JsonQuote(std::string_view utf8) {
    std::string out = "\"";
    for (char ch : utf8) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and be escaped as
        // control characters below.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

namespace {

std::string FormatValue(const JournalField::Value& value) {
    if (auto i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (auto b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto s = std::get_if<std::string>(&value)) return JsonQuote(*s);
    // The last alternative is taken without a test, so a type added to Value needs its own branch
    // above.
    return JsonQuote(ToUtf8(std::get<std::u16string>(value)));
}

template <typename Fields>
void Write(std::string_view kind, const Fields& fields) {
    std::string line = "{\"tick\":" + std::to_string(Now64()) + ",\"pid\":" + std::to_string(getpid()) +
                       ",\"kind\":" + JsonQuote(kind);
    for (const auto& f : fields) line += "," + JsonQuote(f.name) + ":" + FormatValue(f.value);
    line += "}\n";
    // O_APPEND puts each write at the current end, so processes sharing the journal do not
    // overwrite one another. O_CLOEXEC keeps the descriptor from programs started meanwhile.
    int fd = ::open(Device::Current().JournalPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // A journal that cannot be opened drops the line silently; callers are not told.
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < line.size()) {
        // write may take only part of the line, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

void JournalWrite(std::string_view kind, std::initializer_list<JournalField> fields) { Write(kind, fields); }

void JournalWrite(std::string_view kind, const std::vector<JournalField>& fields) { Write(kind, fields); }

// Holds the lines of every process that wrote to this device, in file order.
std::vector<std::string> JournalLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadHostText(Device::Current().JournalPath()));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace platform
