// Switching to the text mode of the default skin. Warm (the image cached in
// the skin description) against reading and parsing the same Skin.ini and
// key map plus one scan of the map panel; cold (the images released first,
// as after hiding or a rotation) against libpng decoding the same PNG into
// the same kind of 24-bit DIB section.
#include <benchmark/benchmark.h>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "bench/support/keyboard_bench_device.h"
#include "bench/support/paired.h"
#include "foundation/ini_file.h"
#include "foundation/trace_log.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/files/skin_text.h"
#include "keyboard/state/sip_geometry.h"

namespace {

// Skin.ini read from the skin and parsed, the key map read and parsed, and
// every pixel of the map panel looked at once.
int ParseAndScanFloor(KeyboardWindow& kw, KeyMap& scratch) {
    BYTE* text = nullptr;
    IniFile ini;
    if (ReadSkinFile(kw.settings.skinName, u"Skin.ini", &text, nullptr)) {
        ini.Parse(reinterpret_cast<char*>(text));
        std::free(text);
    }
    int keys = LoadKeyMap(&scratch, kw.settings.primaryLanguage, TRUE);
    const BITMAP& info = *kw.view.modeImageInfo;
    const int panelWidth = CurrentPanelWidth(&kw);
    for (int y = 0; y < info.bmHeight; ++y) {
        const BYTE* row = static_cast<const BYTE*>(info.bmBits) + static_cast<size_t>(y) * info.bmWidthBytes;
        for (int x = 0; x < panelWidth; ++x) keys += (row[3 * x + 2] & 0xF0) == 0xF0;
    }
    return keys;
}

void WarmSetMode(benchmark::State& state, const char* profile) {
    bench_support::KeyboardBenchDevice device(profile);
    KeyboardWindow* kw = device.Keyboard();
    if (!kw || !kw->view.modeImageInfo) {
        state.SkipWithError("the default skin did not load");
        return;
    }
    static KeyMap scratch;
    bench_support::RunPaired(
        state, [&] { benchmark::DoNotOptimize(SetMode(kw, kw->settings.textMode)); },
        [&] { benchmark::DoNotOptimize(ParseAndScanFloor(*kw, scratch)); });
}
BENCHMARK_CAPTURE(WarmSetMode, 240x320, "240x320")->UseManualTime();
BENCHMARK_CAPTURE(WarmSetMode, 480x640, "480x640")->UseManualTime();

// The part of a warm switch that the floor leaves out: the whole keyboard
// painted again (the normal panel and every label), against the same floor.
// One plus this ratio is the least that warm SetMode can reach.
void WholeRepaint(benchmark::State& state, const char* profile) {
    bench_support::KeyboardBenchDevice device(profile);
    KeyboardWindow* kw = device.Keyboard();
    if (!kw || !kw->view.modeImageInfo) {
        state.SkipWithError("the default skin did not load");
        return;
    }
    static KeyMap scratch;
    bench_support::RunPaired(
        state, [&] { RefreshKeyboard(kw, nullptr); },
        [&] { benchmark::DoNotOptimize(ParseAndScanFloor(*kw, scratch)); });
}
BENCHMARK_CAPTURE(WholeRepaint, 240x320, "240x320")->UseManualTime();
BENCHMARK_CAPTURE(WholeRepaint, 480x640, "480x640")->UseManualTime();

// One trace line, as SetMode writes seven, against what no trace line can
// skip: the same file opened on the host, the same bytes appended, closed.
void TraceLine(benchmark::State& state) {
    bench_support::KeyboardBenchDevice device;
    const auto host = platform::Device::Current().FsRoot() / "Windows" / "set_mode_bench.log";
    TraceMessage(u"SetMode started\n");
    static const char kLine[] = "100000:SetMode started\n\n";
    bench_support::RunPaired(
        state, [] { TraceMessage(u"SetMode started\n"); },
        [&] {
            int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            benchmark::DoNotOptimize(::write(fd, kLine, sizeof(kLine) - 1));
            ::close(fd);
        });
}
BENCHMARK(TraceLine)->UseManualTime();

// libpng's own decoder into a bottom-up 24-bit DIB section.
HBITMAP DecodeWithLibpng(const BYTE* bytes, size_t size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return nullptr;
    image.format = PNG_FORMAT_BGR;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(image.width);
    info.bmiHeader.biHeight = static_cast<LONG>(image.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const int stride = static_cast<int>((image.width * 3 + 3) & ~3u);
    // A negative stride writes the rows bottom-up, as the DIB holds them.
    if (!bitmap || !png_image_finish_read(&image, nullptr, bits, -stride, nullptr)) {
        png_image_free(&image);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

void ColdSetMode(benchmark::State& state, const char* profile) {
    bench_support::KeyboardBenchDevice device(profile);
    KeyboardWindow* kw = device.Keyboard();
    if (!kw || !kw->view.modeImageInfo) {
        state.SkipWithError("the default skin did not load");
        return;
    }
    WCHAR member[MAX_PATH];
    CopyWide(member, MAX_PATH, ModeName(kw->settings.textMode));
    AppendModeSuffix(&kw->layout.skin, member, MAX_PATH);
    AppendWide(member, MAX_PATH, u".png");
    BYTE* png = nullptr;
    DWORD size = 0;
    if (!ReadSkinFile(kw->settings.skinName, member, &png, &size)) {
        state.SkipWithError("the mode image is not in the skin");
        return;
    }
    bench_support::RunPaired(
        state, [&] { benchmark::DoNotOptimize(SetMode(kw, kw->settings.textMode)); },
        [&] {
            HBITMAP bitmap = DecodeWithLibpng(png, size);
            benchmark::DoNotOptimize(bitmap);
            DeleteObject(bitmap);
        },
        [&] { ReleaseModeImages(kw, nullptr); });
    std::free(png);
    state.counters["png_bytes"] = size;
}
BENCHMARK_CAPTURE(ColdSetMode, 240x320, "240x320")->UseManualTime();
BENCHMARK_CAPTURE(ColdSetMode, 480x640, "480x640")->UseManualTime();

}  // namespace
