// The WAV reader: the PCM files a key sound may be, and damaged files that
// must be refused without reading past their end.
#include <gtest/gtest.h>

#include <span>

#include "platform/shell/wav_reader.h"
#include "tests/platform/shell_wave_builder.h"

namespace {

using platform::ReadWave;
using platform::WaveError;
using platform::WaveSound;
using wave_test::WaveShape;

// WAV images are built in memory, changed in one respect or another, and passed to ReadWave as a
// byte view. One table lists files that must be read, with the format, sample bytes and duration
// expected; the other lists files that must be refused, with the exact error. A further test swaps
// the order of the chunks. The view does not own its bytes, so the string behind it has to live
// until the reader returns.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The sample bytes count whole frames only. The duration is in milliseconds, where a single frame
// at 22050 (about 0.05 ms) counts as 1 and no frames as 0.
struct GoodCase {
    const char* name;
    std::string file;
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint16_t bits;
    std::size_t sampleBytes;
    std::uint32_t durationMs;
};

// Starts from the default shape each time, so one row's change cannot leak into another. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture.
WaveShape With(void (*change)(WaveShape&)) {
    WaveShape shape;
    change(shape);
    return shape;
}

TEST(WavReader, ReadsPcmInEveryLayout) {
    std::string trailing = wave_test::Wave({});
    // The RIFF size stays as it was, so these bytes lie outside the body it describes.
    trailing += "junk after the RIFF body";
    std::string unpadded = wave_test::Wave(With([](WaveShape& s) { s.bits = 8, s.frames = 3; }));
    unpadded.pop_back();  // the odd data chunk's pad byte, often missing
    // Byte 4 is the low byte of the RIFF size. It goes from 40 to 39 to match the removed pad
    // byte; otherwise the header would promise one byte more than the file has.
    unpadded[4] = static_cast<char>(unpadded[4] - 1);
    // The lengths follow from the shapes: 8-bit stereo has 441 frames of 2 bytes = 882 bytes, and
    // 441 / 11025 s = 40 ms. Five data bytes with 2-byte frames leave two whole frames, 4 bytes.
    // The 7-byte LIST body is followed by a pad byte that the reader has to skip to find the
    // format chunk.
    const GoodCase cases[] = {
        {"16-bit mono", wave_test::Wave({}), 22050, 1, 16, 882, 20},
        {"8-bit mono", wave_test::Wave(With([](WaveShape& s) { s.bits = 8, s.sampleRate = 8000, s.frames = 80; })),
         8000, 1, 8, 80, 10},
        {"16-bit stereo",
         wave_test::Wave(With([](WaveShape& s) { s.channels = 2, s.sampleRate = 44100, s.frames = 441; })), 44100, 2,
         16, 1764, 10},
        {"8-bit stereo", wave_test::Wave(With([](WaveShape& s) { s.channels = 2, s.bits = 8, s.sampleRate = 11025; })),
         11025, 2, 8, 882, 40},
        {"one frame lasts a millisecond", wave_test::Wave(With([](WaveShape& s) { s.frames = 1; })), 22050, 1, 16, 2,
         1},
        {"no samples at all", wave_test::Wave(With([](WaveShape& s) { s.frames = 0; })), 22050, 1, 16, 0, 0},
        {"other chunks first, odd and padded",
         wave_test::Wave(With([](WaveShape& s) { s.before = wave_test::Chunk("LIST", "INFOabc"); })), 22050, 1, 16,
         882, 20},
        {"a longer format chunk", wave_test::Wave(With([](WaveShape& s) { s.formatBytes = 18; })), 22050, 1, 16, 882,
         20},
        {"a part frame at the end is left out", wave_test::Wave(With([](WaveShape& s) { s.dataBytes = 5; })), 22050, 1,
         16, 4, 1},
        {"bytes after the RIFF body", trailing, 22050, 1, 16, 882, 20},
        {"the last pad byte missing", unpadded, 22050, 1, 8, 3, 1},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        WaveSound sound;
        ASSERT_EQ(ReadWave(Bytes(c.file), &sound), WaveError::None);
        EXPECT_EQ(sound.format.sampleRate, c.rate);
        EXPECT_EQ(sound.format.channels, c.channels);
        EXPECT_EQ(sound.format.bitsPerSample, c.bits);
        EXPECT_EQ(sound.samples.size(), c.sampleBytes);
        EXPECT_EQ(sound.DurationMs(), c.durationMs);
        // With no samples there is no index 1 to read. Otherwise byte 1 of the pattern is 10,
        // while its neighbours are 3 and 17, so samples taken from one byte too early or too late
        // would show.
        if (c.sampleBytes) {
            EXPECT_EQ(sound.samples[1], static_cast<std::uint8_t>(1 * 7 + 3));
        }
    }
}

TEST(WavReader, DataBeforeTheFormatStillReads) {
    // The chunk starts after the 12 bytes of "RIFF", size and "WAVE", and takes 8 bytes of header
    // and 16 of body.
    const std::string format = wave_test::Wave({}).substr(12, 24);  // the "fmt " chunk
    std::string body = "WAVE" + wave_test::Chunk("data", wave_test::Samples(4)) + format;
    // The RIFF size leaves out its own 8-byte header: 4 + 12 + 24 = 40.
    std::string file = "RIFF" + wave_test::Le32(static_cast<std::uint32_t>(body.size())) + body;
    WaveSound sound;
    ASSERT_EQ(ReadWave(Bytes(file), &sound), WaveError::None);
    EXPECT_EQ(sound.Frames(), 2u);
}

struct BadCase {
    const char* name;
    std::string file;
    WaveError error;
};

TEST(WavReader, RefusesDamagedAndForeignFiles) {
    const std::string good = wave_test::Wave({});
    std::string rifx = good;
    rifx[3] = 'X';
    std::string avi = good;
    avi.replace(8, 4, "AVI ");
    // The data chunk's size is little-endian at byte 40. 0x0374 is 884, while 882 sample bytes
    // follow.
    std::string dataTooLong = good;
    dataTooLong[40] = static_cast<char>(0x74);  // the data chunk claims 4 bytes more than there are
    dataTooLong[41] = static_cast<char>(0x03);
    std::string riffTooShort = good;
    // The size must cover at least the 4 bytes of "WAVE", and 2 does not.
    riffTooShort.replace(4, 4, wave_test::Le32(2));
    // Some rows break more than one rule and so fix the order of the checks. The float file has
    // 32-bit samples but must fail as not PCM, and zero channels also make the block alignment 0
    // but must fail for the channels. The 4-bit row sets an alignment of 1 because 4 / 8 would
    // round down to 0.
    const BadCase cases[] = {
        {"empty", "", WaveError::NotRiff},
        {"shorter than a header", "RIFF\x04\0\0\0WAV", WaveError::NotRiff},
        {"big-endian RIFX", rifx, WaveError::NotRiff},
        {"another RIFF form", avi, WaveError::NotWave},
        {"cut in the samples", good.substr(0, good.size() - 10), WaveError::Truncated},
        {"data longer than the file", dataTooLong, WaveError::Truncated},
        {"RIFF size below its form", riffTooShort, WaveError::Truncated},
        {"no format chunk", wave_test::Wave(With([](WaveShape& s) { s.formatChunk = false; })), WaveError::NoFormat},
        {"format chunk too short", wave_test::Wave(With([](WaveShape& s) { s.formatBytes = 14; })),
         WaveError::BadFormatChunk},
        {"ADPCM", wave_test::Wave(With([](WaveShape& s) { s.formatTag = 2; })), WaveError::NotPcm},
        {"float", wave_test::Wave(With([](WaveShape& s) { s.formatTag = 3, s.bits = 32; })), WaveError::NotPcm},
        {"extensible", wave_test::Wave(With([](WaveShape& s) { s.formatTag = 0xFFFE, s.formatBytes = 40; })),
         WaveError::NotPcm},
        {"no channels", wave_test::Wave(With([](WaveShape& s) { s.channels = 0; })), WaveError::BadChannels},
        {"three channels", wave_test::Wave(With([](WaveShape& s) { s.channels = 3; })), WaveError::BadChannels},
        {"24 bits", wave_test::Wave(With([](WaveShape& s) { s.bits = 24; })), WaveError::BadSampleSize},
        {"4 bits", wave_test::Wave(With([](WaveShape& s) { s.bits = 4, s.blockAlign = 1; })),
         WaveError::BadSampleSize},
        {"rate 0", wave_test::Wave(With([](WaveShape& s) { s.sampleRate = 0; })), WaveError::BadSampleRate},
        {"rate too high", wave_test::Wave(With([](WaveShape& s) { s.sampleRate = 192001; })),
         WaveError::BadSampleRate},
        {"wrong block alignment", wave_test::Wave(With([](WaveShape& s) { s.blockAlign = 1; })),
         WaveError::BadBlockAlign},
        {"no data chunk", wave_test::Wave(With([](WaveShape& s) { s.dataChunk = false; })), WaveError::NoData},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WaveSound sound;
        // A value left over from before the call, so the check for 0 below shows that a refusal
        // also resets the format.
        sound.format.sampleRate = 1;
        EXPECT_EQ(ReadWave(Bytes(c.file), &sound), c.error);
        EXPECT_TRUE(sound.samples.empty());
        EXPECT_EQ(sound.format.sampleRate, 0u);
        // Each error in the table needs a text other than "unknown".
        EXPECT_STRNE(platform::WaveErrorText(c.error), "unknown");
    }
}

}  // namespace
