// zkbd-tool zpk list|cat|pack|unpack: reading packages through SkinPackage,
// and making packages from the files of a folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "keyboard/files/skin_package.h"
#include "platform/base/utf.h"
#include "tools/command.h"
#include "tools/device/tool_device.h"
#include "tools/package/member_names.h"
#include "tools/package/skin_package_writer.h"

namespace {

int Fail(const std::string& file, const std::string& what) { return zkbd_tool::Fail("zpk", file, what); }

// The member name of a directory entry: its field up to the terminator.
std::u16string EntryName(const PackageEntry& entry) {
    std::u16string name;
    // nameLength counts bytes; the i + 1 test keeps an odd last byte from being paired with one
    // beyond the field. The low byte comes first: 0x41 0x00 is the unit 0x0041, the letter A.
    for (int i = 0; i + 1 < entry.nameLength; i += 2) {
        char16_t unit = static_cast<char16_t>(entry.name[i] | (entry.name[i + 1] << 8));
        if (unit == 0) break;
        name.push_back(unit);
    }
    return name;
}

// A member name is written only when it is a plain file name.
bool IsPlainFileName(const std::u16string& name) {
    // Refuses the two names that mean a folder. The loop below refuses separators, with which a
    // name could lead out of the target folder, and control characters.
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c < 0x20 || c == u'/' || c == u'\\' || c == u':') return false;
    return true;
}

bool OpenPackage(skintool::ToolDevice& device, const std::string& host, SkinPackage& package, std::string& error) {
    // The package is opened by a path on the device, so the host file is first placed there as
    // package.zpk. An empty path means that placing it failed and error holds the reason. The
    // callers declare device before package, so the device is destroyed after it.
    std::u16string path = device.PlaceFile(host, "package.zpk", error);
    if (path.empty()) return false;
    if (!package.Open(path.c_str())) {
        error = std::string("is not a skin package: ") + SkinPackageErrorText(package.LastOpenError());
        return false;
    }
    return true;
}

int List(const std::string& host) {
    skintool::ToolDevice device;
    SkinPackage package;
    std::string error;
    if (!OpenPackage(device, host, package, error)) return Fail(host, error);
    for (int i = 0; i < package.Count(); ++i) {
        const PackageEntry& e = package.Entry(i);
        // Tabs separate the columns, and PrintableMemberName escapes tabs and line feeds in a
        // name, so a member takes one line of four fields.
        std::printf("%s\t%u\t%u\t%08x\n", skintool::PrintableMemberName(EntryName(e)).c_str(), static_cast<unsigned>(e.dataOffset),
                    static_cast<unsigned>(e.dataSize), static_cast<unsigned>(e.nameHash));
    }
    return 0;
}

int Cat(const std::string& host, const std::string& member) {
    skintool::ToolDevice device;
    SkinPackage package;
    std::string error;
    if (!OpenPackage(device, host, package, error)) return Fail(host, error);
    std::u16string name = platform::FromUtf8(member);
    // Looked up first so that a missing member and one that cannot be read get different messages.
    if (package.Find(name.c_str()) < 0) return Fail(host, "has no member " + member);
    DWORD size = 0;
    BYTE* bytes = package.ReadEntry(name.c_str(), &size);
    if (!bytes) return Fail(host, "member " + member + " cannot be read whole");
    bool ok = size == 0 || std::fwrite(bytes, 1, size, stdout) == size;
    std::free(bytes);
    // The flush runs whether or not fwrite succeeded, and brings out write errors that buffering
    // had held back, such as those of a full disk.
    if (std::fflush(stdout) != 0 || !ok) return Fail("standard output", "write error");
    return 0;
}

int Pack(const std::string& folder, const std::string& output) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return Fail(folder, "is not a folder");
    std::vector<skintool::PackMember> members;
    // The order in which the folder lists its files is unspecified. EncodePackage sorts by hash,
    // so it matters just among names of equal hash.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (!item.is_regular_file()) continue;
        skintool::PackMember member{platform::FromUtf8(item.path().filename().string()), {}};
        std::string error;
        if (!skintool::ReadHostFile(item.path().string(), member.bytes, error)) return Fail(item.path().string(), error);
        members.push_back(std::move(member));
    }
    // Set when the folder could not be opened. The iterator then equals the end and the loop ran
    // no times, so checking after it is early enough.
    if (ec) return Fail(folder, ec.message());
    std::string error;
    if (!skintool::WritePackageFile(members, output, error)) return Fail(output, error);
    return 0;
}

int Unpack(const std::string& host, const std::string& folder) {
    skintool::ToolDevice device;
    SkinPackage package;
    std::string error;
    if (!OpenPackage(device, host, package, error)) return Fail(host, error);
    // Maps each host file name to the member that claimed it. This pass over the members ends
    // before the folder is created, so a refused or doubled name leaves nothing written.
    std::map<std::string, std::u16string> files;
    for (int i = 0; i < package.Count(); ++i) {
        std::u16string name = EntryName(package.Entry(i));
        if (!IsPlainFileName(name))
            return Fail(host, "member \"" + skintool::PrintableMemberName(name) +
                                  "\" is not a plain file name; nothing written for it");
        // Two different names can meet here: the lone surrogates D800 and D801 both become U+FFFD.
        // emplace then leaves the first entry in place, and file gives that member's name for the
        // message.
        auto [file, added] = files.emplace(skintool::HostFileName(name), name);
        if (!added)
            return Fail(host, "members \"" + skintool::PrintableMemberName(file->second) + "\" and \"" +
                                  skintool::PrintableMemberName(name) + "\" would be written to one file \"" +
                                  skintool::PrintableMemberName(platform::FromUtf8(file->first)) +
                                  "\"; nothing written");
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(folder, ec.message());
    // Unlike the checks above, a failure in this pass leaves the members written before it in the
    // folder.
    for (int i = 0; i < package.Count(); ++i) {
        std::string name = skintool::HostFileName(EntryName(package.Entry(i)));
        DWORD size = 0;
        BYTE* bytes = package.ReadEntryAt(i, &size);
        if (!bytes) return Fail(host, "member " + name + " cannot be read whole");
        std::vector<unsigned char> data(bytes, bytes + size);
        std::free(bytes);
        std::filesystem::path target = std::filesystem::path(folder) / name;
        if (!skintool::WriteHostFile(target.string(), data, error)) return Fail(target.string(), error);
    }
    return 0;
}

const char kUsage[] =
    "usage: zkbd-tool zpk list PKG\n"
    "         one line per member: NAME, data offset, data size, hash\n"
    "       zkbd-tool zpk cat PKG MEMBER\n"
    "         the member's bytes on standard output\n"
    "       zkbd-tool zpk pack FOLDER PKG\n"
    "         a package of the folder's files (subfolders are left out)\n"
    "       zkbd-tool zpk unpack PKG FOLDER\n"
    "         the members as files of FOLDER\n";

int RunZpk(const std::vector<std::string>& a) {
    std::string verb = a.empty() ? "" : a[0];
    if (verb == "list" && a.size() == 2) return List(a[1]);
    if (verb == "cat" && a.size() == 3) return Cat(a[1], a[2]);
    if (verb == "pack" && a.size() == 3) return Pack(a[1], a[2]);
    if (verb == "unpack" && a.size() == 3) return Unpack(a[1], a[2]);
    // Reached by a missing verb, an unknown one, or a known one with the wrong number of
    // arguments. The verb itself is not counted: zpk cat PKG gives "cat takes two arguments, not
    // 1".
    std::string reason = verb.empty() ? "missing what to do (list, cat, pack or unpack)"
                         : verb != "list" && verb != "cat" && verb != "pack" && verb != "unpack"
                             ? "unknown zpk verb \"" + verb + "\" (list, cat, pack or unpack)"
                             : verb + " takes " + (verb == "list" ? "one package" : "two arguments") + ", not " +
                                   std::to_string(a.size() - 1);
    std::fprintf(stderr, "zkbd-tool: zpk: %s\n%s", reason.c_str(), kUsage);
    return 1;
}

const zkbd_tool::Registration kZpk({"zpk", "list, read, pack and unpack skin packages", kUsage, RunZpk});

}  // namespace
