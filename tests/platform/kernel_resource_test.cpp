#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "platform/kernel/module_internal.h"
#include "tests/support/temp_device.h"

namespace fs = std::filesystem;

TEST(KernelResource, ANumberWrittenAsHashTextFindsThatNumber) {
    testing_support::TempDevice device;
    const fs::path target = device.device().FsRoot() / "Windows" / "resources.dll";
    fs::copy_file(fs::path(ZKBD_TEST_BIN_DIR) / "libcom_test_resources.so", target);
    HMODULE module = LoadLibraryExW(u"\\Windows\\resources.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << platform::LastModuleLoadError();
    HRSRC byNumber = FindResourceW(module, MAKEINTRESOURCE(1010), RT_DIALOG);
    ASSERT_NE(byNumber, nullptr);
    // "#1010" is the published spelling of number 1010 as a name.
    EXPECT_EQ(FindResourceW(module, u"#1010", RT_DIALOG), byNumber);
    EXPECT_EQ(FindResourceW(module, u"#1011", RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceW(module, u"#10x0", RT_DIALOG), nullptr);
    FreeLibrary(module);
}
