// zkbd-rc: compiles a resource description (see docs/resources.md) into a C++
// source that defines the module's resource table.
//
//   zkbd-rc DESCRIPTION OUTPUT.cpp [DEPFILE]
//
// Files named in the description are found relative to its folder. Errors
// name the file, the line and the reason, and leave no output behind.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/utf.h"
#include "resources/compiler/rc_bitmap.h"
#include "resources/compiler/rc_parser.h"
#include "resources/compiler/rc_templates.h"

using namespace rc;

namespace {

struct Resource {
    unsigned type;
    unsigned id;
    std::vector<std::uint8_t> data;
};

// What a description compiles into, built up entry by entry.
struct Compilation {
    Parser& p;
    fs::path base;               // the description's folder: files are found there
    std::set<fs::path>& inputs;  // every file read, for the dependency file
    std::map<std::pair<unsigned, unsigned>, std::vector<std::uint8_t>> out;
    std::map<unsigned, std::string> strings;
};

std::string ReadDescription(const fs::path& description) {
    auto raw = ReadFile(description);
    return std::string(raw.begin(), raw.end());
}

void AddResource(Compilation& c, unsigned type, std::int64_t id, std::vector<std::uint8_t> data, int line) {
    if (id <= 0 || id > 0xFFFF) throw c.p.Fail("resource number out of range: " + std::to_string(id), line);
    if (!c.out.emplace(std::pair{type, static_cast<unsigned>(id)}, std::move(data)).second)
        throw c.p.Fail("resource " + std::to_string(id) + " is defined twice", line);
}

void CompileBitmapEntry(Compilation& c, int line) {
    std::int64_t id = c.p.Number();
    c.inputs.insert(c.base / c.p.Peek().text);
    std::vector<std::uint8_t> data;
    try {
        data = CompileBitmap(c.p, c.base);
    } catch (const Error& e) {
        throw c.p.Fail(e.what(), line);
    }
    AddResource(c, kBitmap, id, std::move(data), line);
}

void CompileStringEntry(Compilation& c, int line) {
    std::int64_t id = c.p.Number();
    if (id < 0 || id > 0xFFFF) throw c.p.Fail("string number out of range", line);
    std::string text = c.p.Quoted();
    // A string table gives each string a 16-bit length.
    if (platform::FromUtf8(text).size() > 0xFFFF) throw c.p.Fail("string is longer than 65535 characters", line);
    if (!c.strings.emplace(static_cast<unsigned>(id), std::move(text)).second)
        throw c.p.Fail("string " + std::to_string(id) + " is defined twice", line);
}

// Raw data: a list of words, or the bytes of a file.
void CompileRcDataEntry(Compilation& c, int line) {
    std::int64_t id = c.p.Number();
    Bytes b;
    if (c.p.PeekIs("words")) {
        c.p.Next();
        while (c.p.NextIsNumber()) b.U16(static_cast<std::uint32_t>(c.p.Number()) & 0xFFFF);
    } else {
        fs::path file = c.base / c.p.Quoted();
        c.inputs.insert(file);
        try {
            b.data = ReadFile(file);
        } catch (const Error& e) {
            throw c.p.Fail(e.what(), line);
        }
    }
    AddResource(c, kRcData, id, b.data, line);
}

void CompileEntry(Compilation& c) {
    const int line = c.p.Line();
    std::string kind = c.p.Word();
    if (kind == "bitmap") {
        CompileBitmapEntry(c, line);
    } else if (kind == "string") {
        CompileStringEntry(c, line);
    } else if (kind == "menu") {
        std::int64_t id = c.p.Number();
        AddResource(c, kMenu, id, CompileMenu(c.p), line);
    } else if (kind == "dialog") {
        std::int64_t id = c.p.Number();
        AddResource(c, kDialog, id, CompileDialog(c.p), line);
    } else if (kind == "rcdata") {
        CompileRcDataEntry(c, line);
    } else {
        throw c.p.Fail("expected bitmap, string, menu, dialog or rcdata, found " + kind, line);
    }
}

// Strings go in blocks of sixteen, block n holding numbers 16(n-1) to 16n-1,
// each a length word and that many characters.
void PackStringBlocks(Compilation& c) {
    std::map<unsigned, std::vector<std::u16string>> blocks;
    for (const auto& [id, s] : c.strings) {
        auto& block = blocks[id / 16 + 1];
        block.resize(16);
        block[id % 16] = platform::FromUtf8(s);
    }
    for (const auto& [blockId, entries] : blocks) {
        Bytes b;
        for (const auto& s : entries) {
            b.U16(static_cast<std::uint32_t>(s.size()));
            for (char16_t ch : s) b.U16(ch);
        }
        c.out[{kString, blockId}] = b.data;
    }
}

std::vector<Resource> Compile(const fs::path& description, std::set<fs::path>& inputs) {
    Parser p(Tokenize(ReadDescription(description), description.string()), description.string());
    Compilation c{p, description.parent_path(), inputs, {}, {}};
    while (!p.AtEnd()) CompileEntry(c);
    PackStringBlocks(c);
    std::vector<Resource> list;
    for (auto& [key, data] : c.out) list.push_back({key.first, key.second, std::move(data)});
    return list;
}

std::string Emit(const std::vector<Resource>& list, const fs::path& description) {
    std::ostringstream s;
    s << "// Generated by zkbd-rc from " << description.filename().string() << "; do not edit.\n"
      << "#include \"platform/kernel/resource_table.h\"\n\nnamespace {\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        s << "alignas(4) const unsigned char r" << i << "[] = {";
        for (std::size_t k = 0; k < list[i].data.size(); ++k) s << (k % 24 ? "" : "\n   ") << ' ' << int(list[i].data[k]) << ',';
        if (list[i].data.empty()) s << "0";
        s << "};\n";
    }
    if (!list.empty()) {
        s << "const ZkbdResourceEntry entries[] = {\n";
        for (std::size_t i = 0; i < list.size(); ++i)
            s << "    {" << list[i].type << ", " << list[i].id << ", nullptr, r" << i << ", " << list[i].data.size() << "},\n";
        s << "};\n";
    }
    s << "const ZkbdResourceTable table = {kZkbdResourceMagic, kZkbdResourceVersion, " << list.size() << ", "
      << (list.empty() ? "nullptr" : "entries") << "};\n"
      << "}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"), used)) const ZkbdResourceTable* zkbdResources() {\n"
      << "    return &table;\n}\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: zkbd-rc DESCRIPTION OUTPUT.cpp [DEPFILE]\n");
        return 2;
    }
    const fs::path description = argv[1], output = argv[2];
    try {
        std::set<fs::path> inputs;
        const std::string text = Emit(Compile(description, inputs), description);
        const fs::path temp = output.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out.flush()) throw Error(output.string() + ": cannot write");
        }
        fs::rename(temp, output);
        if (argc == 4) {
            std::ofstream dep(argv[3], std::ios::binary | std::ios::trunc);
            dep << output.string() << ":";
            for (const auto& in : inputs) {
                std::string path = fs::absolute(in).string(), escaped;
                for (char c : path) escaped += c == ' ' ? std::string("\\ ") : std::string(1, c);
                dep << " \\\n  " << escaped;
            }
            dep << "\n";
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zkbd-rc: %s\n", e.what());
        return 1;
    }
    return 0;
}
