// The library's exports and class factory, called as the SIP manager and the
// installer call them.
#include <gtest/gtest.h>

#include <array>

#include "keyboard_device.h"

using keyboard_testing::kKeyboardClass;
using keyboard_testing::KeyboardDevice;

namespace {

using CanUnloadProc = HRESULT (*)();
using RegisterProc = HRESULT (*)();

// Loads the keyboard library afresh for each test and finds its four exports by name, so the calls
// go through the same entry points as a COM client's. A failed assertion in SetUp skips the test
// body, which may therefore use the pointers unchecked.
class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        library = LoadLibraryW(device.LibraryPath().c_str());
        ASSERT_NE(library, nullptr);
        getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddressW(library, u"DllGetClassObject"));
        canUnload = reinterpret_cast<CanUnloadProc>(GetProcAddressW(library, u"DllCanUnloadNow"));
        registerServer = reinterpret_cast<RegisterProc>(GetProcAddressW(library, u"DllRegisterServer"));
        unregisterServer = reinterpret_cast<RegisterProc>(GetProcAddressW(library, u"DllUnregisterServer"));
        ASSERT_TRUE(getClassObject && canUnload && registerServer && unregisterServer);
    }
    void TearDown() override {
        // Runs even when SetUp failed, so library can still be null here. The library is freed
        // before the members are destroyed, while its device still exists.
        if (library) FreeLibrary(library);
    }

    // The caller owns the returned reference and must release it. A failure is recorded without
    // stopping the test and may return null, hence the callers' own null assertions.
    IClassFactory* Factory() {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(getClassObject(kKeyboardClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        return factory;
    }

    // The default value of a key below the class key.
    static std::u16string ClassValue(const std::u16string& subkey) {
        std::u16string path = u"CLSID\\{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13}";
        // An empty subkey reads the class key itself.
        if (!subkey.empty()) path += u"\\" + subkey;
        HKEY key = nullptr;
        // The bracketed texts tell a missing key from a missing or non-string value, and show up
        // as such in a failed comparison.
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return u"<no key>";
        std::array<WCHAR, 300> text{};
        // In bytes, not characters: 300 characters give 600. A longer value makes the query fail
        // and counts as "<no value>".
        DWORD size = sizeof(text), type = 0;
        LONG result = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS || type != REG_SZ) return u"<no value>";
        return text.data();
    }

    KeyboardDevice device;
    HMODULE library = nullptr;
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    CanUnloadProc canUnload = nullptr;
    RegisterProc registerServer = nullptr;
    RegisterProc unregisterServer = nullptr;
};

TEST_F(LoadedLibrary, AnotherClassIsNotServedAndTheResultIsLeftAlone) {
    // A marker that is never dereferenced; it only shows whether the call wrote to the result.
    void* untouched = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(getClassObject(IID_IInputMethod, IID_IClassFactory, &untouched), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1234));
}

TEST_F(LoadedLibrary, TheFactoryAnswersOnlyUnknownAndClassFactory) {
    void* object = reinterpret_cast<void*>(0x1234);
    // With the right class but an unsupported interface the result is cleared, unlike in the
    // wrong-class case above.
    EXPECT_EQ(getClassObject(kKeyboardClass, IID_IInputMethod, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    IUnknown* unknown = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(factory));
    // QueryInterface added a second reference, so this release leaves one and the factory's own
    // release below reaches zero.
    EXPECT_EQ(unknown->Release(), 1u);
    // The marker is set again because the earlier call left null, which would let the check below
    // pass without a write.
    object = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(factory->QueryInterface(IID_IIMCallback, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->Release(), 0u);
    // Factories do not hold the library.
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(LoadedLibrary, AnInputMethodHoldsTheLibraryUntilItsLastRelease) {
    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    void* object = reinterpret_cast<void*>(0x1234);
    // The factory merely serves as a non-null outer object; the interface asked for is a supported
    // one, so only aggregation can be the reason for the refusal.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IInputMethod, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, reinterpret_cast<void*>(0x1234));

    IInputMethod* method = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IInputMethod, reinterpret_cast<void**>(&method)), S_OK);
    // With the factory gone, the input method alone accounts for the S_FALSE that follows.
    factory->Release();
    EXPECT_EQ(canUnload(), S_FALSE);
    EXPECT_EQ(method->AddRef(), 2u);
    EXPECT_EQ(method->Release(), 1u);
    EXPECT_EQ(method->GetImData(0, nullptr), E_FAIL);
    EXPECT_EQ(method->SetImData(0, nullptr), S_OK);
    EXPECT_EQ(method->Release(), 0u);
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(LoadedLibrary, LockServerKeepsTheLibraryLoadedUntilUnlocked) {
    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    EXPECT_EQ(canUnload(), S_FALSE);
    EXPECT_EQ(canUnload(), S_FALSE);
    // The lock is undone through a new factory, which shows that it belongs to the library and not
    // to the factory that took it.
    factory = Factory();
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory->Release();
    EXPECT_EQ(canUnload(), S_OK);
    // The two refused calls log this line; the last, allowed call logs the other one.
    EXPECT_EQ(keyboard_testing::Count(device.Trace(), "DllCanUnloadNow, inst=1 (100000)"), 2);
    EXPECT_EQ(keyboard_testing::Count(device.Trace(), "DllCanUnloadNow - allow unloading"), 1);
    EXPECT_EQ(keyboard_testing::Count(device.Trace(), "CKeyboardFactory::LockServer (100000)"), 2);
}

TEST_F(LoadedLibrary, RegistrationMakesTheClassAnInputMethod) {
    // The installer registered it already.
    EXPECT_EQ(ClassValue(u""), u"Zantro Keyboard");
    EXPECT_EQ(ClassValue(u"InProcServer32"), u"\\Program Files\\Zantro Keyboard Pro\\ZKBDSVR.dll");
    EXPECT_EQ(ClassValue(u"ProgID"), u"ZANTRO.SoftKeyboard");
    EXPECT_EQ(ClassValue(u"DefaultIcon"), u"\\Program Files\\Zantro Keyboard Pro\\ZKBDSVR.dll,0");
    EXPECT_EQ(ClassValue(u"IsSIPInputMethod"), u"1");

    EXPECT_EQ(unregisterServer(), S_OK);
    EXPECT_EQ(ClassValue(u""), u"<no key>");
    EXPECT_EQ(ClassValue(u"InProcServer32"), u"<no key>");
    // The first call removed the key, so there is nothing left to unregister.
    EXPECT_EQ(unregisterServer(), E_FAIL);
    EXPECT_EQ(registerServer(), S_OK);
    EXPECT_EQ(ClassValue(u"IsSIPInputMethod"), u"1");
}

TEST(Registration, ALibraryStartedFromABackupRegistersTheNameBeforeBak) {
    KeyboardDevice device;
    const auto folder = handheld::HostPathOf(u"\\Program Files\\Zantro Keyboard Pro");
    std::filesystem::copy_file(folder / "ZKBDSVR.dll", folder / "ZKBDSVR.bak.dll");
    HMODULE library = LoadLibraryW(u"\\Program Files\\Zantro Keyboard Pro\\ZKBDSVR.bak.dll");
    ASSERT_NE(library, nullptr);
    auto registerServer = reinterpret_cast<RegisterProc>(GetProcAddressW(library, u"DllRegisterServer"));
    ASSERT_EQ(registerServer(), S_OK);
    FreeLibrary(library);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13}\\InProcServer32", 0, 0,
                            &key),
              ERROR_SUCCESS);
    std::array<WCHAR, 300> text{};
    DWORD size = sizeof(text), type = 0;
    ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The name is cut at ".bak" and loses what follows too: "ZKBDSVR.bak.dll" becomes "ZKBDSVR",
    // without ".dll".
    EXPECT_EQ(std::u16string(text.data()), u"\\Program Files\\Zantro Keyboard Pro\\ZKBDSVR");
    // The stored size includes the terminating null at two bytes a character: 42 characters give
    // 86 bytes.
    EXPECT_EQ(size, (std::u16string(text.data()).size() + 1) * 2);
}

}  // namespace
