// Settings that the device cannot store (a full disk: a failed write,
// rename or flush of the registry) are reported with a retry and never taken
// for saved: the options sheet (its Skin page), the start-up wizard and the
// Fx page's "Update".
#include "options/pages/fx_page.h"
#include "options/pages/skin_page.h"
#include "platform/device/device.h"
#include "tests/options/pages_fixture.h"

namespace options_testing {
namespace {

enum class Fault { None, Write, Rename, Flush };

const char* Name(Fault f) { return f == Fault::Write ? "write" : f == Fault::Rename ? "rename" : "flush"; }

// The next file write, rename or registry flush of this process fails as on
// a full disk, and only that one.
void FailNext(Fault fault) {
    auto profile = platform::Device::Current().profile();
    profile.failNthWrite = fault == Fault::Write;
    profile.failNthRename = fault == Fault::Rename;
    profile.failNthFlush = fault == Fault::Flush;
    platform::Device::Current().SetProfile(profile);
}

class FailedSaveTest : public PagesTest {
protected:
    FailedSaveTest() {
        AddSkin("Alpha", {"Default"});
        AddSkin("Beta", {"Default"});
    }
    ~FailedSaveTest() override { FailNext(Fault::None); }

    static int Boxes(const std::string& text) {
        int n = 0;
        for (const auto& line : Journal("message-box"))
            if (Has(line, text)) ++n;
        return n;
    }
    static std::u16string Stored(const char16_t* name) { return ReadValue(u"Software\\Zantro\\Keyboard", name); }
    static void StoreSkin(const std::u16string& skin) {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key);
        RegSetValueExW(key, u"Skin", 0, REG_SZ, reinterpret_cast<const BYTE*>(skin.c_str()),
                       static_cast<DWORD>((skin.size() + 1) * 2));
        RegCloseKey(key);
    }
};

constexpr const char* kSettingsNotSaved = "The settings could not be saved";

TEST_F(FailedSaveTest, TheSheetAndTheWizardReportASaveThatFailedAndRetryIt) {
    for (bool wizard : {false, true}) {
        for (Fault fault : {Fault::Write, Fault::Rename, Fault::Flush}) {
            for (int answer : {IDRETRY, IDCANCEL}) {
                SCOPED_TRACE(std::string(wizard ? "wizard " : "sheet ") + Name(fault) +
                             (answer == IDRETRY ? " retry" : " cancel"));
                StoreSkin(u"Alpha");
                const int before = Boxes(kSettingsNotSaved);
                platform::QueueMessageBoxAnswer(answer);
                {
                    // Beta picked on the Skin page (the sheet's fourth tab, the
                    // wizard's first step); the save after OK or Finish fails once.
                    Script script({[wizard, fault](HWND s) {
                                       HWND list = wizard ? GetDlgItem(CurrentPage(s), IDC_SKIN_LIST)
                                                          : Item(s, kSkin, IDC_SKIN_LIST);
                                       Pick(list, 1);
                                       FailNext(fault);
                                   },
                                   PressOk()});
                    Run(wizard ? u"-intro" : u"");
                }
                FailNext(Fault::None);
                EXPECT_EQ(Boxes(kSettingsNotSaved) - before, 1);
                for (const auto& line : Journal("message-box")) {
                    if (!Has(line, kSettingsNotSaved)) continue;
                    EXPECT_TRUE(
                        Has(line, "\"style\":" + std::to_string(MB_TOPMOST | MB_ICONERROR | MB_RETRYCANCEL) + ","))
                        << line;
                }
                // A retry stores every value; cancel leaves what was stored.
                if (answer == IDRETRY) {
                    EXPECT_EQ(Stored(u"Skin"), u"Beta");
                }
            }
        }
    }
}

TEST_F(FailedSaveTest, AnFxTextThatCannotBeStoredIsReportedAndTheListShowsWhatIsStored) {
    SetFx(1, u"Stored");
    for (Fault fault : {Fault::Write, Fault::Rename, Fault::Flush}) {
        for (int answer : {IDRETRY, IDCANCEL}) {
            SCOPED_TRACE(std::string(Name(fault)) + (answer == IDRETRY ? " retry" : " cancel"));
            SetFx(1, u"Stored");
            const int before = Boxes("Fx text 1 could not be saved");
            platform::QueueMessageBoxAnswer(answer);
            std::u16string line, edit;
            {
                Script script({[](HWND s) { ShowPage(s, kFx); },
                               [&](HWND s) {
                                   HWND page = CurrentPage(s);
                                   SetWindowTextW(GetDlgItem(page, IDC_FX_EDIT), u"Typed");
                                   FailNext(fault);
                                   Tap(GetDlgItem(page, IDC_FX_UPDATE));
                                   FailNext(Fault::None);
                                   WCHAR text[kFxTextChars] = {};
                                   SendMessageW(GetDlgItem(page, IDC_FX_LIST), LB_GETTEXT, 0,
                                                reinterpret_cast<LPARAM>(text));
                                   line = text;
                                   edit = TextOf(GetDlgItem(page, IDC_FX_EDIT));
                               },
                               PressOk()});
                Run(u"");
            }
            EXPECT_EQ(Boxes("Fx text 1 could not be saved") - before, 1);
            const std::u16string stored = ReadValue(u"Software\\Zantro\\Keyboard\\Fx", u"1");
            EXPECT_EQ(stored, answer == IDRETRY ? u"Typed" : u"Stored");
            // The list shows what is stored; the box keeps what was typed.
            EXPECT_EQ(line, stored);
            EXPECT_EQ(edit, u"Typed");
        }
    }
}

}  // namespace
}  // namespace options_testing
