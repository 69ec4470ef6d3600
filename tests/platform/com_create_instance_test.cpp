/*
 * Drives CoCreateInstance through the registry and the device's file system, first for a class
 * that cannot be made and then for the imaging factory. Each test begins with its own TempDevice,
 * which the registry writes and library installs that follow rely on. The failing cases build on
 * one another: no key at all, then a key naming an absent file, then the same key naming a library
 * without the needed export. The factory tests install the component first, because that is what
 * makes its class known.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "imaging.h"
#include "platform/setup/system_libraries.h"
#include "platform/com/imaging_factory.h"
#include "tests/support/temp_device.h"

namespace {

const CLSID kUnregistered = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Writes the library path as the default value of the class's InProcServer32 key. A second call
// for the same class opens the existing key and replaces the path, which the first test uses to
// move from one library to another. A failed ASSERT leaves only this helper, so the calling test
// would still run on.
void RegisterServer(const CLSID& clsid, const char16_t* path) {
    WCHAR text[40];
    // A GUID in braces is 38 characters, and the returned count includes the terminator, hence 39.
    ASSERT_EQ(StringFromGUID2(clsid, text, 40), 39);
    std::u16string key = u"CLSID\\" + std::u16string(text) + u"\\InProcServer32";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, 0, nullptr, &handle, nullptr), ERROR_SUCCESS);
    // The registry wants bytes, terminator included: the 20 characters of \Windows\nothere.dll
    // give (20 + 1) * 2 = 42.
    const DWORD size = static_cast<DWORD>((std::char_traits<char16_t>::length(path) + 1) * sizeof(WCHAR));
    ASSERT_EQ(RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), size), ERROR_SUCCESS);
    RegCloseKey(handle);
}

TEST(CoCreateInstance, FailsCleanlyForClassesThatCannotBeMade) {
    testing_support::TempDevice device;
    // Starts non-null so that the null check below proves the failing call cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kUnregistered, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    RegisterServer(kUnregistered, u"\\Windows\\nothere.dll");
    EXPECT_EQ(CoCreateInstance(kUnregistered, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    // A registered library that is no COM server: no DllGetClassObject.
    ASSERT_TRUE(platform::InstallImgdecmp());
    RegisterServer(kUnregistered, u"\\Windows\\imgdecmp.dll");
    EXPECT_EQ(CoCreateInstance(kUnregistered, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(CoCreateInstance(kUnregistered, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
}

TEST(CoCreateInstance, MakesTheImagingFactoryThroughItsRegisteredLibrary) {
    testing_support::TempDevice device;
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // A repeated initialisation on the same thread answers S_FALSE but still counts, so the test
    // ends with two CoUninitialize calls.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    ASSERT_TRUE(platform::InstallImagingComponent());

    IImagingFactory* factory = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(GetModuleHandleW(u"imaging.dll"), nullptr);

    IUnknown* unknown = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // One reference is left, the one held through factory, so both interfaces share a single
    // count.
    EXPECT_EQ(unknown->Release(), 1u);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(1);
    EXPECT_EQ(factory->CreateNewBitmap(1, 1, PixelFormat24bppRGB, &bitmap), E_NOTIMPL);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(platform::ImagingObjectCount(), 0);

    void* aggregated = nullptr;
    // Any non-null outer pointer asks for aggregation. This one is just the address of a local
    // variable, not a real object, so it must be refused before anything is called through it.
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, reinterpret_cast<IUnknown*>(&factory), CLSCTX_INPROC_SERVER,
                               IID_IImagingFactory, &aggregated),
              CLASS_E_NOAGGREGATION);
    CoUninitialize();
    CoUninitialize();
}

TEST(CoCreateInstance, DeviceWithoutTheComponentHasNoClass) {
    testing_support::TempDevice device;
    ASSERT_TRUE(platform::InstallImagingComponent());
    // This is a copy; the change reaches the device only through SetProfile.
    auto profile = device.device().profile();
    profile.imaging = false;
    device.device().SetProfile(profile);
    ASSERT_TRUE(platform::InstallImagingComponent());  // removes it again
    void* factory = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &factory),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(std::filesystem::exists(device.device().FsRoot() / "Windows" / "imaging.dll"));
}

}  // namespace
