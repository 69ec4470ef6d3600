#include <gtest/gtest.h>
#include <windows.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/module_internal.h"
#include "platform/base/utf.h"
#include "tests/support/temp_device.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

std::vector<std::pair<HINSTANCE, DWORD>> dllMainCalls;
void RecordDllMain(HINSTANCE instance, DWORD reason) { dllMainCalls.emplace_back(instance, reason); }

// Copies the test library into the device under a device path.
void InstallTestLibrary(const testing_support::TempDevice& device, const std::string& relative) {
    fs::path target = device.device().FsRoot() / relative;
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::path(ZKBD_TEST_BIN_DIR) / "libkernel_test_dll.so", target, fs::copy_options::overwrite_existing);
}

// Runs a program with arguments and returns what it printed.
std::string RunAndRead(const fs::path& program, std::vector<std::string> args) {
    args.insert(args.begin(), program.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    if (spawned != 0) return "spawn failed";
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

template <typename F>
F Proc(HMODULE module, const WCHAR* name) {
    return reinterpret_cast<F>(GetProcAddressW(module, name));
}

std::u16string FileName(HMODULE module) {
    WCHAR buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, buffer, MAX_PATH);
    return std::u16string(buffer, n);
}

}  // namespace

TEST(Modules, LoadingCallsDllMainOnceAndFreeingTheLastReferenceDetaches) {
    testing_support::TempDevice device;
    InstallTestLibrary(device, "Program Files/Zantro/ZKBDSVR.dll");
    HMODULE first = LoadLibraryW(u"\\Program Files\\Zantro\\ZKBDSVR.dll");
    ASSERT_NE(first, nullptr) << platform::LastModuleLoadError();
    EXPECT_LT(HandleValue(first), 0xFFFFFFFFu);

    auto attachCount = Proc<int (*)()>(first, u"CoreTestAttachCount");
    auto instance = Proc<HINSTANCE (*)()>(first, u"CoreTestInstance");
    auto setObserver = Proc<void (*)(void (*)(HINSTANCE, DWORD))>(first, u"CoreTestSetObserver");
    auto add = Proc<int (*)(int, int)>(first, u"CoreTestAdd");
    ASSERT_TRUE(attachCount && instance && setObserver && add);
    EXPECT_EQ(attachCount(), 1);
    EXPECT_EQ(instance(), first);
    EXPECT_EQ(add(2, 3), 5);

    // The same file by another spelling is the same module, without a new attach.
    HMODULE second = LoadLibraryW(u"\\program files\\ZANTRO\\zkbdsvr.DLL");
    EXPECT_EQ(second, first);
    EXPECT_EQ(attachCount(), 1);
    EXPECT_EQ(FileName(first), u"\\Program Files\\Zantro\\ZKBDSVR.dll");
    EXPECT_EQ(platform::ModuleHostPath(first), device.device().FsRoot() / "Program Files/Zantro/ZKBDSVR.dll");
    EXPECT_EQ(platform::ModuleFromAddress(reinterpret_cast<const void*>(add)), first);

    dllMainCalls.clear();
    setObserver(RecordDllMain);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_TRUE(dllMainCalls.empty());
    EXPECT_EQ(GetModuleHandleW(u"ZKBDSVR.dll"), first);
    EXPECT_TRUE(FreeLibrary(first));
    ASSERT_EQ(dllMainCalls.size(), 1u);
    EXPECT_EQ(dllMainCalls[0].first, first);
    EXPECT_EQ(dllMainCalls[0].second, DLL_PROCESS_DETACH);
    EXPECT_EQ(GetModuleHandleW(u"ZKBDSVR.dll"), nullptr);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Modules, ALibraryFindsItselfByAnAddressInsideIt) {
    testing_support::TempDevice device;
    InstallTestLibrary(device, "Program Files/Zantro/ZKBDSVR.dll");
    HMODULE library = LoadLibraryW(u"\\Program Files\\Zantro\\ZKBDSVR.dll");
    ASSERT_NE(library, nullptr) << platform::LastModuleLoadError();
    auto add = Proc<int (*)(int, int)>(library, u"CoreTestAdd");
    ASSERT_TRUE(add);
    const auto inside = reinterpret_cast<LPCWSTR>(add);
    constexpr DWORD kByAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;

    HMODULE found = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(kByAddress, inside, &found));
    EXPECT_EQ(found, library);
    ASSERT_TRUE(GetModuleHandleExW(kByAddress, reinterpret_cast<LPCWSTR>(&RecordDllMain), &found));
    EXPECT_EQ(found, GetModuleHandleW(nullptr));

    // Without UNCHANGED_REFCOUNT the caller holds a reference of its own.
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, inside, &found));
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleW(u"ZKBDSVR.dll"), library);
    EXPECT_TRUE(FreeLibrary(found));
    EXPECT_EQ(GetModuleHandleW(u"ZKBDSVR.dll"), nullptr);

    // A pinned library outlives every FreeLibrary of its users (a name of
    // its own, since it stays loaded to the end of the process).
    InstallTestLibrary(device, "Program Files/Pinned/PinTest.dll");
    library = LoadLibraryW(u"\\Program Files\\Pinned\\PinTest.dll");
    ASSERT_NE(library, nullptr) << platform::LastModuleLoadError();
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, u"PinTest.dll", &found));
    EXPECT_EQ(found, library);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleW(u"PinTest.dll"), library);

    struct Refused {
        DWORD flags;
        LPCWSTR name;
        bool withResult;
        DWORD error;
    };
    const int onTheStack = 0;
    for (const Refused& r : {Refused{kByAddress, inside, false, ERROR_INVALID_PARAMETER},
                             Refused{0x8, inside, true, ERROR_INVALID_PARAMETER},
                             Refused{GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                     u"PinTest.dll", true, ERROR_INVALID_PARAMETER},
                             Refused{kByAddress, reinterpret_cast<LPCWSTR>(&onTheStack), true, ERROR_MOD_NOT_FOUND},
                             Refused{GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, u"nothere.dll", true,
                                     ERROR_MOD_NOT_FOUND}}) {
        HMODULE result = library;
        SetLastError(0);
        EXPECT_FALSE(GetModuleHandleExW(r.flags, r.name, r.withResult ? &result : nullptr)) << r.flags;
        EXPECT_EQ(GetLastError(), r.error) << r.flags;
        if (r.withResult) {
            EXPECT_EQ(result, nullptr) << r.flags;
        }
    }
}

TEST(Modules, FailuresReportTheirErrors) {
    testing_support::TempDevice device;
    InstallTestLibrary(device, "Windows/Good.dll");
    std::ofstream(device.device().FsRoot() / "Windows/Junk.dll") << "not a library";

    struct Case {
        const WCHAR* name;
        DWORD error;
    } cases[] = {
        {u"\\Windows\\Missing.dll", ERROR_MOD_NOT_FOUND},
        {u"\\Nowhere\\Good.dll", ERROR_MOD_NOT_FOUND},
        {u"\\Windows\\..\\Windows\\Good.dll", ERROR_MOD_NOT_FOUND},
        {u"\\Windows\\Junk.dll", ERROR_BAD_EXE_FORMAT},
        {u"\\Windows", ERROR_MOD_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name), nullptr) << platform::ToUtf8(c.name);
        EXPECT_EQ(GetLastError(), c.error) << platform::ToUtf8(c.name);
    }

    HMODULE good = LoadLibraryW(u"\\Windows\\Good.dll");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(GetProcAddressW(good, u"NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddressW(good, reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(2))), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    FreeLibrary(good);

    // A DllMain that refuses the attach fails the load.
    InstallTestLibrary(device, "Windows/Refuses.dll");
    setenv("CORE_TEST_DLL_REFUSE", "1", 1);
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\Refuses.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    unsetenv("CORE_TEST_DLL_REFUSE");
}

TEST(Modules, NamesWithoutAFolderAreFoundInTheProgramFolderThenWindows) {
    testing_support::TempDevice device;
    InstallTestLibrary(device, "Windows/CoreTest.dll");
    HMODULE byName = LoadLibraryW(u"coretest");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(FileName(byName), u"\\Windows\\CoreTest.dll");
    EXPECT_EQ(GetModuleHandleW(u"CORETEST"), byName);
    EXPECT_EQ(GetModuleHandleW(u"\\windows\\coretest.dll"), byName);
    EXPECT_EQ(GetModuleHandleW(u"\\Other\\coretest.dll"), nullptr);
    FreeLibrary(byName);

    // The program itself: outside the device it is named after its file in \Windows.
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(FileName(program), u"\\Windows\\platform_tests");
    EXPECT_EQ(FileName(nullptr), u"\\Windows\\platform_tests");
    EXPECT_EQ(platform::ModuleFromAddress(reinterpret_cast<const void*>(&RecordDllMain)), program);
    EXPECT_EQ(platform::ModuleHostPath(program).filename(), "platform_tests");
}

TEST(Modules, ModuleFileNameIsCutAndTerminatedWhenTheBufferIsSmall) {
    testing_support::TempDevice device;
    InstallTestLibrary(device, "Program Files/Zantro/ZKBDSVR.dll");
    HMODULE module = LoadLibraryW(u"\\Program Files\\Zantro\\ZKBDSVR.dll");
    ASSERT_NE(module, nullptr);
    const std::u16string full = u"\\Program Files\\Zantro\\ZKBDSVR.dll";
    WCHAR buffer[64];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(module, buffer, static_cast<DWORD>(full.size() + 1)), full.size());
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(GetModuleFileNameW(module, buffer, static_cast<DWORD>(full.size())), full.size());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(buffer), full.substr(0, full.size() - 1));
    EXPECT_EQ(GetModuleFileNameW(module, buffer, 0), 0u);
    FreeLibrary(module);
    EXPECT_EQ(GetModuleFileNameW(module, buffer, 64), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(Modules, DataFilesLoadWithoutDllMainAndShareALaterCodeLoad) {
    testing_support::TempDevice device;
    InstallTestLibrary(device, "Windows/ZKbdOpt.0407.mui");
    std::ofstream(device.device().FsRoot() / "Windows/Plain.dat") << "resources";

    HMODULE plain = LoadLibraryExW(u"\\Windows\\Plain.dat", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(platform::ModuleHostPath(plain), device.device().FsRoot() / "Windows/Plain.dat");
    EXPECT_EQ(platform::ModuleNativeHandle(plain), nullptr);
    EXPECT_EQ(GetModuleHandleW(u"Plain.dat"), nullptr);
    EXPECT_TRUE(FreeLibrary(plain));

    HMODULE data = LoadLibraryExW(u"\\Windows\\ZKbdOpt.0407.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(GetProcAddressW(data, u"CoreTestAdd"), nullptr);
    auto attachCount = reinterpret_cast<int (*)()>(dlsym(platform::ModuleNativeHandle(data), "CoreTestAttachCount"));
    ASSERT_NE(attachCount, nullptr);
    EXPECT_EQ(attachCount(), 0);

    HMODULE code = LoadLibraryW(u"\\Windows\\ZKbdOpt.0407.mui");
    EXPECT_EQ(code, data);
    EXPECT_EQ(attachCount(), 1);
    EXPECT_NE(GetProcAddressW(code, u"CoreTestAdd"), nullptr);
    FreeLibrary(code);
    FreeLibrary(data);
}

namespace {
BOOL FakeExitWindows(UINT, DWORD) { return TRUE; }
}  // namespace

TEST(Modules, ProvidedLibrariesAreFoundWithoutAFile) {
    testing_support::TempDevice device;
    HMODULE shell = platform::RegisterProvidedModule(
        u"aygshell.dll", {{"ExitWindowsEx", reinterpret_cast<FARPROC>(&FakeExitWindows)}});
    EXPECT_EQ(GetModuleHandleW(u"aygshell"), shell);
    EXPECT_EQ(GetProcAddressW(shell, u"ExitWindowsEx"), reinterpret_cast<FARPROC>(&FakeExitWindows));
    EXPECT_EQ(GetProcAddressW(shell, u"SHCreateMenuBar"), nullptr);
    EXPECT_EQ(LoadLibraryW(u"AYGSHELL.DLL"), shell);
    EXPECT_EQ(LoadLibraryW(u"\\windows\\aygshell.dll"), shell);
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_EQ(GetModuleHandleW(u"aygshell.dll"), shell);
    EXPECT_EQ(FileName(shell), u"\\Windows\\aygshell.dll");
    platform::UnregisterProvidedModule(shell);
    EXPECT_EQ(GetModuleHandleW(u"aygshell"), nullptr);
}

TEST(Modules, AProgramInsideTheDeviceIsNamedByItsDevicePathAndSearchesItsFolderFirst) {
    testing_support::TempDevice device;
    fs::path folder = device.device().FsRoot() / "Program Files/Zantro";
    fs::create_directories(folder);
    fs::copy_file(fs::path(ZKBD_TEST_BIN_DIR) / "kernel_module_child", folder / "ZKbdOpt.exe");
    fs::permissions(folder / "ZKbdOpt.exe", fs::perms::owner_exec, fs::perm_options::add);
    InstallTestLibrary(device, "Program Files/Zantro/Helper.dll");
    InstallTestLibrary(device, "Windows/Helper.dll");
    InstallTestLibrary(device, "Windows/Other.dll");
    EXPECT_EQ(RunAndRead(folder / "ZKbdOpt.exe", {"helper", "OTHER.DLL", "missing"}),
              "\\Program Files\\Zantro\\ZKbdOpt.exe\n"
              "\\Program Files\\Zantro\\Helper.dll\n"
              "\\Windows\\Other.dll\n"
              "-\n");
}
