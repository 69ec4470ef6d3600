// Saving the settings on a device whose disk fills up: the profile's fault
// switch fails the Nth file write, rename or registry flush of the process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "keyboard/files/keyboard_settings.h"
#include "platform/device/device.h"
#include "tests/support/temp_device.h"

namespace {

// Arms the faults by changing three fields in a copy of the current profile; zero means no fault
// of that kind. Counting starts at this call, not at the start of the process: a save made before
// it does not use up any of N.
void SetFault(int write, int rename, int flush) {
    auto profile = platform::Device::Current().profile();
    profile.failNthWrite = write;
    profile.failNthRename = rename;
    profile.failNthFlush = flush;
    platform::Device::Current().SetProfile(profile);
}

// A record with every field different from the defaults.
KeyboardSettings Changed() {
    // A field left at its default here would look new to Compare whether it was written or not,
    // and the counts in the test would no longer add up. A field added to KeyboardSettings needs a
    // value here, a line in Compare and a higher 17 and 18 in the loop below.
    KeyboardSettings s;
    s.SetDefaults();
    s.fontSize = -12;
    s.bold = 0;
    s.clearType = 0;
    lstrcpynW(s.primaryLanguage, u"DE", kSettingChars);
    lstrcpynW(s.secondaryLanguage, u"GR", kSettingChars);
    lstrcpynW(s.skin, u"Classic", kSettingChars);
    lstrcpynW(s.fontFace, u"Courier New", kSettingChars);
    s.textMode = 1;
    s.numMode = 4;
    s.autorepeat = 1;
    s.repeatDelay = 400;
    s.repeatRate = 50;
    s.gestures = 1;
    s.gestureSensitivity = 20;
    s.buttonPreview = 0;
    s.buttonPreviewMiddle = 1;
    lstrcpynW(s.soundFile, u"?Vibrate", kSettingChars);
    return s;
}

// Field by field: 0 when equal to old, 1 when equal to new, -1 when neither.
std::vector<int> Compare(const KeyboardSettings& read, const KeyboardSettings& before, const KeyboardSettings& after) {
    std::vector<int> out;
    auto number = [&](INT KeyboardSettings::*f) {
        // The new value is tried first, so a field that is equal in both records counts as new.
        out.push_back(read.*f == after.*f ? 1 : read.*f == before.*f ? 0 : -1);
    };
    auto text = [&](WCHAR(KeyboardSettings::*f)[kSettingChars]) {
        // Made into strings, the texts are compared only up to their terminators; whatever lies
        // behind these in the arrays does not matter.
        out.push_back(std::u16string(read.*f) == std::u16string(after.*f)    ? 1
                      : std::u16string(read.*f) == std::u16string(before.*f) ? 0
                                                                             : -1);
    };
    // The order gives the index printed on a failure: 0 is fontSize, 6 fontFace, 16 soundFile.
    number(&KeyboardSettings::fontSize), number(&KeyboardSettings::bold), number(&KeyboardSettings::clearType);
    text(&KeyboardSettings::primaryLanguage), text(&KeyboardSettings::secondaryLanguage), text(&KeyboardSettings::skin);
    text(&KeyboardSettings::fontFace);
    number(&KeyboardSettings::textMode), number(&KeyboardSettings::numMode), number(&KeyboardSettings::autorepeat);
    number(&KeyboardSettings::repeatDelay), number(&KeyboardSettings::repeatRate), number(&KeyboardSettings::gestures);
    number(&KeyboardSettings::gestureSensitivity), number(&KeyboardSettings::buttonPreview);
    number(&KeyboardSettings::buttonPreviewMiddle);
    text(&KeyboardSettings::soundFile);
    return out;
}

// Saves once cleanly, then again with one operation set to fail, and reads back what is left. A
// failed save must not stop at the failure: the sixteen other values are still expected to be new.
TEST(SettingsFaults, AFullDiskFailsTheSaveAndEveryValueIsTheOldOrTheNew) {
    struct Kind {
        const char* name;
        int write, rename, flush;
    };
    // Each kind has a single 1, which n multiplies: for "rename" and n = 5 the call is SetFault(0,
    // 5, 0), so only the fifth rename fails.
    for (Kind kind : {Kind{"write", 1, 0, 0}, Kind{"rename", 0, 1, 0}, Kind{"flush", 0, 0, 1}}) {
        int failures = 0;
        // The eighteenth round goes one past the last value. Its fault is never reached during the
        // save, so it covers the branch where everything is new.
        for (int n = 1; n <= 18; ++n) {
            SCOPED_TRACE(std::string("failing ") + kind.name + " " + std::to_string(n));
            testing_support::TempDevice device;
            KeyboardSettings before;
            before.SetDefaults();
            ASSERT_TRUE(before.Transfer(true));
            const KeyboardSettings after = Changed();
            SetFault(kind.write * n, kind.rename * n, kind.flush * n);
            // A copy is saved, so that after stays untouched for the comparison.
            KeyboardSettings saving = after;
            const bool saved = saving.Transfer(true);
            // In the last round the fault is still armed at this point and would otherwise hit a
            // later operation.
            SetFault(0, 0, 0);
            failures += !saved;

            KeyboardSettings read;
            read.SetDefaults();
            ASSERT_TRUE(read.Transfer(false));  // the store opens undamaged
            const auto fields = Compare(read, before, after);
            for (size_t i = 0; i < fields.size(); ++i) EXPECT_NE(fields[i], -1) << "field " << i << " is half-written";
            if (saved) {
                EXPECT_EQ(std::count(fields.begin(), fields.end(), 1), static_cast<long>(fields.size()));
            } else {
                // The one value whose write failed kept its old value.
                EXPECT_EQ(std::count(fields.begin(), fields.end(), 0), 1);
            }
        }
        // Seventeen values, one write, flush and rename each: the first 17 fail.
        EXPECT_EQ(failures, 17) << kind.name;
    }
}

// A failing registry flush is reported by RegFlushKey; the value stays.
TEST(SettingsFaults, AFailingFlushIsReported) {
    testing_support::TempDevice device;
    KeyboardSettings s = Changed();
    ASSERT_TRUE(s.Transfer(true));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key), ERROR_SUCCESS);
    SetFault(0, 0, 1);
    // The fault fires once: the first flush after arming fails, the second goes through with the
    // fault still set.
    EXPECT_NE(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    SetFault(0, 0, 0);
    RegCloseKey(key);
    KeyboardSettings read;
    read.SetDefaults();
    read.Transfer(false);
    EXPECT_EQ(std::u16string(read.skin), u"Classic");
}

}  // namespace
