/*
 * Reads a whole host file into memory and leaves two zero bytes behind its contents. The size is
 * checked before the buffer is allocated, and each failure fills the reason and returns false.
 */
#include "tools/device/host_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zkbd_tool {

namespace {

// The largest file the device's reader accepts.
constexpr unsigned long long kLargestFile = 0x7FFFFFF0ull;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ReadHostFile(const std::string& path, std::vector<char>* bytes, std::string* reason) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *reason = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0) {
        *reason = std::string("cannot read its size: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        *reason = "is a folder, not a file";
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > kLargestFile) {
        *reason = "too large to read into memory";
        return false;
    }
    size_t size = static_cast<size_t>(info.st_size);
    // A 5-byte file gets 7 bytes: contents at 0 to 4, zeros at 5 and 6. A shorter read is no error
    // and is terminated where it ended.
    bytes->assign(size + 2, 0);
    size_t read = std::fread(bytes->data(), 1, size, file.get());
    if (std::ferror(file.get())) {
        *reason = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    (*bytes)[read] = 0;
    return true;
}

}  // namespace zkbd_tool
