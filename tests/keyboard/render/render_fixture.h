// A keyboard window with a small drawn skin: white map panel with coloured
// key areas, a plain grey normal panel and a dark pressed panel, so that
// every pixel a label or a pressed key changes stands out. Key numbers are
// those of the US layout (16 q, 14 Backspace, 41 Shift ...); key 40 is an
// L-shaped Return whose bounding rectangle holds key 27.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "keyboard/render/painting.h"
#include "keyboard/layout/mode_switch.h"
#include "platform/base/utf.h"
#include "platform/gdi/surface.h"
#include "tests/keyboard/layout/mode_switch_fixture.h"

namespace render_testing {

using mode_switch_testing::KeyColour;
using mode_switch_testing::ModeSwitchDevice;
using mode_switch_testing::Panel;

constexpr std::uint32_t kNormal = 0x808080;   // Surface colours, 0x00RRGGBB
constexpr std::uint32_t kPressed = 0x404040;

struct KeyArea {
    int key, left, top, right, bottom;
};

// Text keys of the US map in a 240 x 80 panel.
constexpr KeyArea kTextKeys[] = {
    {16, 0, 0, 30, 20},    {17, 30, 0, 60, 20},   {14, 60, 0, 110, 20},  {13, 110, 0, 140, 20},
    {100, 140, 0, 170, 20}, {15, 0, 20, 40, 40},  {29, 40, 20, 70, 40},  {28, 70, 20, 120, 40},
    {27, 170, 20, 200, 40}, {40, 200, 0, 240, 60}, {40, 170, 40, 200, 60}, {41, 0, 60, 50, 80},
    {1, 50, 60, 90, 80},   {57, 90, 60, 130, 80},
};

// Fx keys in a 240 x 40 panel: "abc" and two narrow text keys.
constexpr KeyArea kFxKeys[] = {{1, 0, 0, 60, 20}, {2, 60, 0, 100, 20}, {3, 100, 0, 140, 20}};

template <size_t N>
Panel MapPanel(const KeyArea (&areas)[N], int height) {
    Panel map(240, height);
    for (const KeyArea& a : areas) map.Fill(a.left, a.top, a.right, a.bottom, KeyColour(a.key));
    return map;
}

class RenderDevice : public ModeSwitchDevice {
public:
    explicit RenderDevice(const std::string& skinIni = {}, const std::string& profile = "240x320")
        : ModeSwitchDevice(profile) {
        WriteFile("Zantro/Skins/Test/Default.png", mode_switch_testing::ModeImagePng(MapPanel(kTextKeys, 80)));
        WriteFile("Zantro/Skins/Test/Fx.png", mode_switch_testing::ModeImagePng(MapPanel(kFxKeys, 40)));
        if (!skinIni.empty()) WriteFile("Zantro/Skins/Test/Skin.ini", skinIni);
    }

    // The keyboard in a mode, painted once into its back buffer.
    KeyboardWindow& Painted(int mode = kModeDefault, const char16_t* language = u"US") {
        KeyboardWindow& kw = State(u"Test", language);
        EXPECT_TRUE(SetMode(&kw, mode));
        Paint(kw);
        return kw;
    }

    // A WM_PAINT of the whole client area.
    static void Paint(KeyboardWindow& kw) {
        RECT client{};
        GetClientRect(kw.window, &client);
        HDC dc = GetDC(kw.window);
        PaintKeyboard(&kw, dc, &client);
        ReleaseDC(kw.window, dc);
    }

    static platform::Surface Buffer(const KeyboardWindow& kw) { return platform::SnapshotBitmap(kw.view.backBuffer.bitmap); }
};

inline bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Pixels of rect (clipped to the surface) that are not the colour.
inline int CountOther(const platform::Surface& s, const RECT& r, std::uint32_t colour) {
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); ++x) n += s.Row(y)[x] != colour;
    return n;
}

inline int CountColour(const platform::Surface& s, const RECT& r, std::uint32_t colour) {
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); ++x) n += s.Row(y)[x] == colour;
    return n;
}

}  // namespace render_testing

namespace render_testing {

// A mode image of the map panel and a grey normal panel only.
inline std::string TwoPanelPng(const Panel& map) {
    const int w = map.surface.width;
    platform::Surface image(w * 2, map.surface.height, kNormal);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < w; ++x) image.Row(y)[x] = map.surface.Row(y)[x];
    auto path = std::filesystem::temp_directory_path() / ("zkbd-two-panel-" + std::to_string(getpid()) + ".png");
    platform::WritePng(path, image);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return bytes;
}

// Stores Fx text number n as the options program does.
inline void StoreFxText(int n, const std::u16string& text) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard\\Fx", 0, nullptr, 0, 0, nullptr, &key,
                    &disposition);
    const std::u16string name = platform::FromUtf8(std::to_string(n));
    RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(key);
}

}  // namespace render_testing
