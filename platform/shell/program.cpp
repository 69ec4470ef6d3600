/*
 * Turns a program name or a command line into something that can be started. FindDeviceProgram
 * trims the name, builds a list of device paths to try, resolves each through LookUpDevicePath and
 * accepts the first existing one if it is a plain file that starts as an ELF file.
 * SplitProgramFromCommandLine works on text alone and does not look at the file system. Neither
 * keeps state between calls.
 */
#include "platform/shell/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "platform/fs/devicepath.h"
#include "platform/fs/file.h"

namespace platform {

namespace {

// Blanks go first and then one pair of quotes, so blanks inside the quotes stay. A single lone
// quote is left as it is.
std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
    if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.substr(1, s.size() - 2);
    return s;
}

// Only the last path component counts: "\My.App\run" has no extension, although its folder has a
// dot.
bool HasExtension(std::u16string_view path) {
    auto cut = path.find_last_of(u"\\/");
    auto name = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
    return name.find(u'.') != std::u16string_view::npos;
}

bool IsMachineExecutable(const std::filesystem::path& host) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char magic[4] = {};
    ssize_t n = ::read(fd, magic, sizeof magic);
    ::close(fd);
    // A file shorter than four bytes fails on n, before its contents matter.
    return n == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

}  // namespace

std::optional<DeviceProgram> FindDeviceProgram(std::u16string_view name, DWORD* error) {
    auto given = Trim(name);
    if (given.empty()) {
        if (error) *error = ERROR_FILE_NOT_FOUND;
        return std::nullopt;
    }
    // The order is the search order. A bare "calc" gives \Windows\calc, \Windows\calc.exe, \calc,
    // \calc.exe; a name with a separator is tried only as given and, without an extension, with
    // ".exe".
    std::vector<std::u16string> candidates;
    bool bare = given.find_first_of(u"\\/") == std::u16string_view::npos;
    for (std::u16string base : bare ? std::vector<std::u16string>{u"\\Windows\\" + std::u16string(given),
                                                                   u"\\" + std::u16string(given)}
                                    : std::vector<std::u16string>{std::u16string(given)}) {
        candidates.push_back(base);
        if (!HasExtension(base)) candidates.push_back(base + u".exe");
    }
    // A bare name found nowhere reports ERROR_FILE_NOT_FOUND whatever the lookups said. For a path
    // the first lookup error is kept, so the ".exe" attempt does not hide it.
    DWORD firstError = bare ? ERROR_FILE_NOT_FOUND : 0;
    // The first candidate that exists settles the search: if it turns out to be no program, the
    // later ones are not tried.
    for (const auto& candidate : candidates) {
        DWORD e = 0;
        auto r = LookUpDevicePath(candidate, &e);
        if (r && !r->exists) e = ERROR_FILE_NOT_FOUND;
        if (!r || e) {
            if (!firstError) firstError = e;
            continue;
        }
        // Only a plain file can be a program; opening a pipe to look at it
        // would wait for a writer.
        if (r->isRoot || !S_ISREG(r->info.st_mode)) {
            if (error) *error = ERROR_ACCESS_DENIED;
            return std::nullopt;
        }
        if (!IsMachineExecutable(r->host)) {
            if (error) *error = ERROR_BAD_EXE_FORMAT;
            return std::nullopt;
        }
        auto device = DevicePathForHostPath(r->host);
        return DeviceProgram{r->host, device ? *device : candidate};
    }
    if (error) *error = firstError ? firstError : ERROR_FILE_NOT_FOUND;
    return std::nullopt;
}

// Both outputs must be non-null, and commandLine must not view the string in program, which is
// written before the rest is read.
void SplitProgramFromCommandLine(std::u16string_view commandLine, std::u16string* program, std::u16string* rest) {
    auto s = commandLine;
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    std::size_t end;
    if (!s.empty() && s.front() == u'"') {
        // For "my app" in quotes followed by -x, the closing quote is at 7: the program is the 6
        // characters from 1, and the rest starts from 8. Without a closing quote the program takes
        // everything.
        end = s.find(u'"', 1);
        *program = std::u16string(s.substr(1, end == std::u16string_view::npos ? s.npos : end - 1));
        end = end == std::u16string_view::npos ? s.size() : end + 1;
    } else {
        end = s.find_first_of(u" \t");
        if (end == std::u16string_view::npos) end = s.size();
        *program = std::u16string(s.substr(0, end));
    }
    s.remove_prefix(end);
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    *rest = std::u16string(s);
}

}  // namespace platform
