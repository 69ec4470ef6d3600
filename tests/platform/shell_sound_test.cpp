// sndPlaySoundW and MessageBeep on the virtual clock: what plays, what is
// dropped while a sound is still playing, what fails, and what the journal
// and the audio output get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/kernel/tick.h"
#include "platform/device/journal.h"
#include "platform/shell/audio_output.h"
#include "platform/shell/sound.h"
#include "tests/platform/fs_test_support.h"
#include "tests/platform/shell_wave_builder.h"
#include "tests/support/temp_device.h"

namespace {

using wave_test::WaveShape;

// Stands in for the audio device: it makes no noise and keeps what it was given. Holding the
// shared pointers keeps the samples alive, and lets a test check whether two plays used the very
// same object.
class RecordingOutput : public platform::AudioOutput {
public:
    void Play(std::shared_ptr<const platform::PcmSound> sound) override { played.push_back(std::move(sound)); }
    void Stop() override { ++stops; }

    std::vector<std::shared_ptr<const platform::PcmSound>> played;
    int stops = 0;
};

class Sound : public testing::Test {
protected:
    // Members are constructed before this body runs, so the device exists when the file is written
    // and output_ exists when its address is handed over. The default WaveShape has 441 frames at
    // 22050 per second, which makes the 20 ms that the tests count on.
    Sound() {
        fs_test::WriteHostFile(fs_test::FsRoot() / "Sounds" / "Click.wav", wave_test::Wave({}));  // 20 ms
        platform::SetAudioOutput(&output_);
    }
    // Runs before output_ is destroyed, so the platform isn't left with a pointer to a dead
    // object.
    ~Sound() override { platform::SetAudioOutput(nullptr); }

    // The journal lines of the sound calls, without tick and pid.
    static std::vector<std::string> Journal() {
        std::vector<std::string> lines;
        for (const std::string& line : platform::JournalLines()) {
            // Cuts off everything before the kind and puts the opening brace back, since tick and
            // pid would make exact comparison impossible.
            const auto kind = line.find("\"kind\":");
            // The patterns have no closing quote, so "sound" also matches sound-dropped,
            // sound-stop and sound-failed. A line that matches contains the kind, so the position
            // found above is valid for substr.
            if (line.find("\"kind\":\"sound") != std::string::npos || line.find("\"kind\":\"beep") != std::string::npos)
                lines.push_back("{" + line.substr(kind));
        }
        return lines;
    }

    testing_support::TempDevice device_;
    RecordingOutput output_;
};

// Return at once, and give way to a sound that is already playing. Most tests rely on the second
// flag to find out whether the device is busy.
constexpr UINT kKeyFlags = SND_ASYNC | SND_NOSTOP;

TEST_F(Sound, AsyncSoundIsJournaledAndHandedToTheOutputWithoutWaiting) {
    const DWORD start = GetTickCount();
    ASSERT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
    // The clock is virtual and moves only when something waits, so equality is exact: an
    // asynchronous call must not advance it at all.
    EXPECT_EQ(GetTickCount(), start);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"{\"kind\":\"sound\",\"file\":\"\\\\Sounds\\\\Click.wav\","
                                                   "\"duration\":20,\"rate\":22050,\"channels\":1,\"bits\":16}"}));
    ASSERT_EQ(output_.played.size(), 1u);
    EXPECT_EQ(output_.played[0]->format, (platform::WaveFormat{22050, 1, 16}));
    EXPECT_EQ(std::string(output_.played[0]->samples.begin(), output_.played[0]->samples.end()),
              wave_test::Samples(882));
}

TEST_F(Sound, NoStopDropsASoundWhileAnotherIsPlaying) {
    ASSERT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
    // One millisecond before the end of the 20 ms sound, the last moment at which the next call
    // must still be dropped.
    Sleep(19);
    EXPECT_FALSE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
    Sleep(1);  // 20 ms: the first one has ended
    EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
    // Two sounds and one drop. The dropped call is journaled too, but never reaches the output,
    // which therefore has only two.
    EXPECT_EQ(Journal().size(), 3u);
    EXPECT_EQ(Journal()[1], "{\"kind\":\"sound-dropped\",\"file\":\"\\\\Sounds\\\\Click.wav\","
                            "\"playing\":\"\\\\Sounds\\\\Click.wav\"}");
    EXPECT_EQ(output_.played.size(), 2u);
    // Without SND_NOSTOP the new sound takes over.
    EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", SND_ASYNC));
    EXPECT_EQ(output_.played.size(), 3u);
}

TEST_F(Sound, SyncSoundReturnsWhenItHasPlayed) {
    const DWORD start = GetTickCount();
    ASSERT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", SND_SYNC));
    EXPECT_EQ(GetTickCount() - start, 20u);
    // The synchronous call moved the clock to the end of its sound, so a call with SND_NOSTOP
    // finds the device free.
    EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
}

TEST_F(Sound, NullNameStopsThePlayingSound) {
    EXPECT_TRUE(sndPlaySoundW(nullptr, 0));  // nothing playing: nothing to stop
    EXPECT_EQ(output_.stops, 0);
    ASSERT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
    EXPECT_TRUE(sndPlaySoundW(nullptr, SND_ASYNC));
    EXPECT_EQ(output_.stops, 1);
    // No time has passed since the stopped sound began, so this call would be dropped if the stop
    // had not freed the device. The first null call left no journal line, which is why the stop is
    // entry 1, right after the sound.
    EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
    EXPECT_EQ(Journal()[1], "{\"kind\":\"sound-stop\",\"file\":\"\\\\Sounds\\\\Click.wav\"}");
}

TEST_F(Sound, ABareNameIsASoundOfTheWindowsFolder) {
    fs_test::WriteHostFile(fs_test::FsRoot() / "Windows" / "Chime.wav", wave_test::Wave({}));
    // The name gets the Windows folder and ".wav" added. The file is found although its name on
    // disk starts with a capital, and the journal keeps the caller's spelling.
    EXPECT_TRUE(sndPlaySoundW(u"chime", kKeyFlags));
    EXPECT_NE(Journal()[0].find("\"file\":\"\\\\Windows\\\\chime.wav\""), std::string::npos);
}

TEST_F(Sound, FilesThatCannotPlayFailAndKeepTheDeviceSilent) {
    std::string cut = wave_test::Wave({});
    // The headers still state the full sizes while half of the bytes are gone, which is what
    // "truncated" means below.
    cut.resize(cut.size() / 2);
    fs_test::WriteHostFile(fs_test::FsRoot() / "Sounds" / "Cut.wav", cut);
    WaveShape adpcm;
    // Only the format tag changes; the rest stays a well-formed file, so the tag alone must cause
    // the refusal.
    adpcm.formatTag = 2;
    fs_test::WriteHostFile(fs_test::FsRoot() / "Sounds" / "Adpcm.wav", wave_test::Wave(adpcm));
    struct Case {
        const char16_t* file;
        UINT flags;
        DWORD error;
        const char* journal;  // the reason journaled; null: nothing journaled
    };
    // A missing file and a missing folder give different errors, 2 and 3. The last row names a
    // file that can play, so only its flags can be at fault, and it is refused without a journal
    // line.
    const Case cases[] = {
        {u"\\Sounds\\Missing.wav", kKeyFlags, ERROR_FILE_NOT_FOUND, "cannot open (error 2)"},
        {u"\\Nowhere\\Click.wav", kKeyFlags, ERROR_PATH_NOT_FOUND, "cannot open (error 3)"},
        {u"\\Sounds\\Cut.wav", kKeyFlags, ERROR_BAD_FORMAT, "truncated"},
        {u"\\Sounds\\Adpcm.wav", SND_SYNC, ERROR_BAD_FORMAT, "not PCM"},
        {u"\\Sounds\\Click.wav", SND_ASYNC | 0x8, ERROR_INVALID_PARAMETER, nullptr},  // looping is not offered
    };
    const DWORD start = GetTickCount();
    std::size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.file));
        SetLastError(0);
        EXPECT_FALSE(sndPlaySoundW(c.file, c.flags));
        EXPECT_EQ(GetLastError(), c.error);
        const auto journal = Journal();
        if (c.journal) {
            // The expected count grows only for rows that are journaled, so the check after the
            // block also catches an unexpected line from a row that should leave none.
            ASSERT_EQ(journal.size(), ++lines);
            EXPECT_NE(journal.back().find("\"kind\":\"sound-failed\""), std::string::npos);
            EXPECT_NE(journal.back().find(std::string("\"error\":\"") + c.journal + "\""), std::string::npos)
                << journal.back();
        }
        EXPECT_EQ(journal.size(), lines);
    }
    EXPECT_TRUE(output_.played.empty());
    // Even the failed SND_SYNC call must not wait.
    EXPECT_EQ(GetTickCount(), start);
    // Nothing is playing after the failures.
    EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
}

TEST_F(Sound, MessageBeepIsJournaledAndHeard) {
    EXPECT_TRUE(MessageBeep(0x30));
    EXPECT_TRUE(MessageBeep(0xFFFFFFFFu));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"{\"kind\":\"beep\",\"type\":48}",
                                                   "{\"kind\":\"beep\",\"type\":4294967295}"}));
    ASSERT_EQ(output_.played.size(), 2u);
    EXPECT_FALSE(output_.played[0]->samples.empty());
    // A beep is not a sound of sndPlaySoundW: a key sound still plays.
    EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
}

TEST_F(Sound, HeadlessSoundsAreOnlyJournaled) {
    // Detaches the recorder in mid-test. The calls still succeed and are journaled, while the
    // recorder stays empty.
    platform::SetAudioOutput(nullptr);
    EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", kKeyFlags));
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_EQ(Journal().size(), 2u);
    EXPECT_TRUE(output_.played.empty());
}

}  // namespace

namespace {

// A key sound is read once and played again from memory, until its file is
// written or replaced: then the new one plays.
TEST_F(Sound, ASoundChangedOnDiskBetweenPlaysIsReadAgain) {
    // Flags of 0 mean SND_SYNC, so each play is over before the next begins and none cuts another
    // short. Returns the newest journal line, whose duration tells which version of the file was
    // played.
    const auto played = [] {
        EXPECT_TRUE(sndPlaySoundW(u"\\Sounds\\Click.wav", 0));  // waits until it has played
        const auto journal = Journal();
        return journal.empty() ? std::string() : journal.back();
    };
    EXPECT_NE(played().find("\"duration\":20"), std::string::npos);
    EXPECT_NE(played().find("\"duration\":20"), std::string::npos);
    WaveShape longer;
    // Twice the frames at the same rate, so the duration alone tells the new file from the old
    // one.
    longer.frames = 882;  // 40 ms
    fs_test::WriteHostFile(fs_test::FsRoot() / "Sounds" / "Click.wav", wave_test::Wave(longer));
    EXPECT_NE(played().find("\"duration\":40"), std::string::npos);
    fs_test::WriteHostFile(fs_test::FsRoot() / "Sounds" / "Click.wav", wave_test::Wave({}));
    EXPECT_NE(played().find("\"duration\":20"), std::string::npos);
    ASSERT_EQ(output_.played.size(), 4u);
    // Comparing shared pointers compares addresses, not contents. Equal ones prove that the second
    // play reused the loaded sound.
    EXPECT_EQ(output_.played[0], output_.played[1]);  // the same samples, not read again
}

}  // namespace
