// Switching to the text mode of the default skin. Warm (the image cached in
// the skin description) against the least a switch must do: Skin.ini and
// the key map parsed, one scan of the map panel, and a minimal repaint (the
// normal panel blitted once, one label drawn per key). Cold (the images
// released first, as after hiding or a rotation) against that plus libpng
// decoding the same PNG into the same kind of 24-bit DIB section. The
// floor's texts are read once, before it is timed: re-reading a file is
// work the keyboard chooses, not work a switch must do.
#include <benchmark/benchmark.h>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/keyboard_bench_device.h"
#include "bench/support/paired.h"
#include "foundation/ini_file.h"
#include "foundation/trace_log.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/key_label.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/files/keyboard_settings.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/files/skin_text.h"
#include "keyboard/state/sip_geometry.h"

namespace {

constexpr COLORREF kMagenta = 0x00FF00FF;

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

struct FloorLabel {
    RECT rect;
    WCHAR text[kKeyLabelChars];
};

// What the minimal switch works on, gathered once from the keyboard as it
// stands after its own switch: the texts of Skin.ini and the key map, and
// every key's label with its rectangle.
struct SwitchFloor {
    std::vector<char> skinIni;
    std::vector<BYTE> keyMap;
    std::vector<FloorLabel> labels;
    std::vector<BYTE> png;
    HBITMAP image = nullptr;  // the mode image, decoded once by libpng
    BITMAP info{};
    bool hasMap = false;
    int panelWidth = 0;
    std::vector<char> scratchIni;
    KeyMap scratchMap;

    bool Gather(KeyboardWindow& kw) {
        BYTE* text = nullptr;
        DWORD size = 0;
        if (!ReadSkinFile(kw.settings.skinName, u"Skin.ini", &text, &size)) return false;
        skinIni.assign(text, text + size);
        skinIni.push_back('\0');
        std::free(text);
        WCHAR name[MAX_PATH], path[MAX_PATH];
        CopyWide(name, MAX_PATH, kw.settings.primaryLanguage);
        AppendWide(name, MAX_PATH, u".map");
        if (!GetLanguageFilePath(path, name)) return false;
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        keyMap.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        const BOOL ok = ReadFile(file, keyMap.data(), static_cast<DWORD>(keyMap.size()), &read, nullptr);
        CloseHandle(file);
        if (!ok || read != keyMap.size()) return false;
        WCHAR member[MAX_PATH];
        CopyWide(member, MAX_PATH, ModeName(kw.settings.textMode));
        AppendModeSuffix(&kw.layout.skin, member, MAX_PATH);
        AppendWide(member, MAX_PATH, u".png");
        if (!ReadSkinFile(kw.settings.skinName, member, &text, &size)) return false;
        png.assign(text, text + size);
        std::free(text);
        image = DecodeWithLibpng(png.data(), png.size());
        if (!image || GetObjectW(image, sizeof info, &info) != sizeof info) return false;
        hasMap = kw.layout.skin.hasMap;
        panelWidth = CurrentPanelWidth(&kw);
        const int inset = 2 * GetSystemMetrics(SM_CXBORDER);
        for (int key = 1; key < kKeyCount; ++key) {
            const KeyDefinition& k = kw.layout.keyMap.keys[key];
            FloorLabel label;
            if (k.code == 0 || k.rect.right <= 0 || !GetKeyLabel(&kw, key, label.text, kKeyLabelChars) ||
                !label.text[0])
                continue;
            label.rect = RECT{k.rect.left + inset, k.rect.top + inset, k.rect.right - inset, k.rect.bottom - inset};
            labels.push_back(label);
        }
        return !labels.empty();
    }

    ~SwitchFloor() {
        if (image) DeleteObject(image);
    }

    // The minimal switch with a picture already decoded (warm), or decoded
    // by libpng first (cold).
    int Run(KeyboardWindow& kw, bool decode) {
        HBITMAP decoded = nullptr;
        BITMAP decodedInfo{};
        if (decode) {
            decoded = DecodeWithLibpng(png.data(), png.size());
            if (!decoded || !GetObjectW(decoded, sizeof decodedInfo, &decodedInfo)) return -1;
        }
        const int keys = Switch(kw, decoded ? decoded : image, decoded ? decodedInfo : info);
        if (decoded) DeleteObject(decoded);
        return keys;
    }

private:
    int Switch(KeyboardWindow& kw, HBITMAP picture, const BITMAP& bits) {
        scratchIni = skinIni;
        IniFile ini;
        ini.Parse(scratchIni.data());
        SetDefaultKeyCodes(&scratchMap, TRUE);
        int keys = ParseKeyMapBytes(&scratchMap, keyMap.data(), keyMap.size());
        keys += ini.GetString("General", "Name") != nullptr;
        for (int y = 0; y < bits.bmHeight; ++y) {
            const BYTE* row = static_cast<const BYTE*>(bits.bmBits) + static_cast<size_t>(y) * bits.bmWidthBytes;
            for (int x = 0; x < panelWidth; ++x) keys += (row[3 * x + 2] & 0xF0) == 0xF0;
        }
        HDC dc = kw.view.backBuffer.dc;
        const int scale = kw.layout.scale;
        TransparentImage(dc, 0, 0, scale * panelWidth, scale * bits.bmHeight, picture, hasMap ? panelWidth : 0, 0,
                         panelWidth, bits.bmHeight, kMagenta);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, static_cast<COLORREF>(kw.layout.skin.textColor));
        HGDIOBJ old = SelectObject(dc, kw.view.keyFont);
        for (FloorLabel& label : labels)
            DrawTextW(dc, label.text, -1, &label.rect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        SelectObject(dc, old);
        return keys;
    }
};

KeyboardWindow* ReadyKeyboard(benchmark::State& state, bench_support::KeyboardBenchDevice& device,
                              SwitchFloor& floor) {
    KeyboardWindow* kw = device.Keyboard();
    if (!kw || !kw->view.modeImageInfo || !kw->view.backBuffer.dc) {
        state.SkipWithError("the default skin did not load");
        return nullptr;
    }
    if (!floor.Gather(*kw)) {
        state.SkipWithError("the skin's texts could not be read for the floor");
        return nullptr;
    }
    state.counters["scale"] = kw->layout.scale;
    return kw;
}

void WarmSetMode(benchmark::State& state, const char* profile) {
    bench_support::KeyboardBenchDevice device(profile);
    SwitchFloor floor;
    KeyboardWindow* kw = ReadyKeyboard(state, device, floor);
    if (!kw) return;
    bench_support::RunPaired(
        state, [&] { benchmark::DoNotOptimize(SetMode(kw, kw->settings.textMode)); },
        [&] { benchmark::DoNotOptimize(floor.Run(*kw, false)); });
}
BENCHMARK_CAPTURE(WarmSetMode, 240x320, "240x320")->UseManualTime();
BENCHMARK_CAPTURE(WarmSetMode, 480x640, "480x640")->UseManualTime();

// One trace line, as SetMode writes seven, against the least a line that
// must be in the file when the call returns can cost: one write of the same
// bytes to the same file, kept open.
void TraceLine(benchmark::State& state) {
    bench_support::KeyboardBenchDevice device;
    const auto host = platform::Device::Current().FsRoot() / "Windows" / "set_mode_bench.log";
    TraceMessage(u"SetMode started\n");
    static const char kLine[] = "100000:SetMode started\n\n";
    const int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("the trace file was not made");
        return;
    }
    bench_support::RunPaired(
        state, [] { TraceMessage(u"SetMode started\n"); },
        [&] { benchmark::DoNotOptimize(::write(fd, kLine, sizeof(kLine) - 1)); });
    ::close(fd);
}
BENCHMARK(TraceLine)->UseManualTime();

void ColdSetMode(benchmark::State& state, const char* profile) {
    bench_support::KeyboardBenchDevice device(profile);
    SwitchFloor floor;
    KeyboardWindow* kw = ReadyKeyboard(state, device, floor);
    if (!kw) return;
    bench_support::RunPaired(
        state, [&] { benchmark::DoNotOptimize(SetMode(kw, kw->settings.textMode)); },
        [&] { benchmark::DoNotOptimize(floor.Run(*kw, true)); }, [&] { ReleaseModeImages(kw, nullptr); });
    state.counters["png_bytes"] = static_cast<double>(floor.png.size());
}
BENCHMARK_CAPTURE(ColdSetMode, 240x320, "240x320")->UseManualTime();
BENCHMARK_CAPTURE(ColdSetMode, 480x640, "480x640")->UseManualTime();

}  // namespace
