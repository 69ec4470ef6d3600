// Which classes the SIP manager offers, and what it does with one it cannot load.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/sip/input_method_list.h"
#include "platform/sip/sip_manager.h"
#include "platform/window/drive.h"
#include "tests/support/temp_device.h"

namespace {

// Creates the key if it is not there yet and writes its unnamed default value. A failed ASSERT_EQ
// leaves only this helper, so SetUp would carry on with the next key.
void SetDefault(const std::u16string& path, const std::u16string& text) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null: u"1" gives (1 + 1) * 2 = 4.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(key);
}

constexpr char16_t kMissing[] = u"{11111111-2222-3333-4444-555555555555}";
constexpr char16_t kNoSip[] = u"{AAAAAAAA-2222-3333-4444-555555555555}";

class InputMethods : public ::testing::Test {
protected:
    void SetUp() override {
        const std::u16string missing = std::u16string(u"CLSID\\") + kMissing;
        SetDefault(missing, u"Missing Keyboard");
        SetDefault(missing + u"\\InProcServer32", u"\\Windows\\NoSuchIm.dll");
        SetDefault(missing + u"\\IsSIPInputMethod", u"1");
        // This class has a server library but neither a name nor an IsSIPInputMethod key, so a
        // listing that went by InProcServer32 alone would wrongly include it.
        const std::u16string other = std::u16string(u"CLSID\\") + kNoSip;
        SetDefault(other + u"\\InProcServer32", u"\\Windows\\Other.dll");
    }
    // Runs before the device member is destroyed, so the windows go while their device still
    // exists.
    void TearDown() override { platform::DestroyThreadWindows(); }
    testing_support::TempDevice device;
};

TEST_F(InputMethods, OnlyClassesMarkedAsInputMethodsAreListed) {
    auto list = platform::ListInputMethods();
    // Must be fatal, since the next lines index list[0].
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"Missing Keyboard");
    EXPECT_EQ(list[0].serverPath, u"\\Windows\\NoSuchIm.dll");
    CLSID other{};
    ASSERT_EQ(CLSIDFromString(kNoSip, &other), S_OK);
    EXPECT_FALSE(platform::FindInputMethod(other));
}

TEST_F(InputMethods, OneWhoseLibraryIsMissingIsNotLoaded) {
    platform::SipManager manager;
    // The class is registered, so the failure comes from its library. The checks after it make
    // sure that a failed load leaves no half-set state: no input method, no current class, no
    // library handle.
    EXPECT_EQ(manager.LoadDefault(), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(manager.InputMethod(), nullptr);
    EXPECT_FALSE(manager.Current());
    EXPECT_FALSE(manager.Show());
    EXPECT_EQ(manager.Library(), nullptr);
}

}  // namespace
