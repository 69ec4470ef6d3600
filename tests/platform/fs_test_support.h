// Small helpers for the file system and process tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/kernel/tick.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/fs/file.h"

namespace fs_test {

// Gives tests two ways at the same files: the host functions use standard streams directly, and
// the device functions go through CreateFileW, ReadFile and WriteFile. A test can therefore write
// on one side and check on the other. Failures come back as values, so the caller has to look at
// the result.
inline std::filesystem::path FsRoot() { return platform::Device::Current().FsRoot(); }

inline void WriteHostFile(const std::filesystem::path& path, const std::string& text) {
    // ofstream does not create missing directories, so the parents have to exist first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The whole content of a device file read through the platform, or "<error N>".
inline std::string ReadDeviceFile(const char16_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
    std::string text;
    char buffer[256];
    // The loop ends when got is 0, at the end of the file: 600 bytes arrive as 256, 256, 88, 0.
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

inline bool WriteDeviceFile(const char16_t* path, const std::string& text) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as a failure too.
    return ok && written == text.size();
}

// Waits through the kernel object, as WaitForSingleObject does.
inline DWORD WaitFor(HANDLE handle, DWORD timeout) {
    auto object = platform::FindKernelObject(handle);
    return object ? object->Wait(timeout) : WAIT_FAILED;
}

}  // namespace fs_test
