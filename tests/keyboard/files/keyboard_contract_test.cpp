// What both programs read from the stored sound setting.
#include <gtest/gtest.h>

#include "keyboard/files/keyboard_contract.h"

namespace {

TEST(KeyboardContract, TheSoundSettingIsSilentVibrationOrAFile) {
    struct Case {
        const WCHAR* stored;
        KeySound kind;
    };
    for (const Case& c : {Case{u"", kKeySoundSilent}, Case{kVibrateSoundSetting, kKeySoundVibrate},
                          Case{u"?", kKeySoundVibrate}, Case{u"Default.wav", kKeySoundFile},
                          Case{u"a?b.wav", kKeySoundFile}})
        EXPECT_EQ(KeySoundOf(c.stored), c.kind);
}

}  // namespace
