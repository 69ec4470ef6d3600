// A pen touching a letter key of the default skin: from OnPenDown to the key
// drawn pressed in the back buffer (hit test, pressed panel, label), against
// what no keyboard can skip: the key's rectangle taken from the pressed panel
// with TransparentImage, and its label drawn with DrawTextW.
#include <benchmark/benchmark.h>

#include "bench/support/keyboard_bench_device.h"
#include "bench/support/paired.h"
#include "keyboard/input/pen_tracking.h"
#include "keyboard/render/key_label.h"
#include "keyboard/state/sip_geometry.h"

namespace {

constexpr COLORREF kMagenta = 0x00FF00FF;

int KeyOfCode(const KeyboardWindow& kw, INT code) {
    for (int key = 1; key < kKeyCount; ++key)
        if (kw.layout.keyMap.keys[key].code == code && kw.layout.keyMap.keys[key].rect.right > 0) return key;
    return 0;
}

// The floor: the pressed panel under the key and the label over it, as the
// keyboard draws them (same font, colour, rectangle and flags).
void DrawKeyFloor(KeyboardWindow& kw, int key, const WCHAR* label) {
    const RECT& r = kw.layout.keyMap.keys[key].rect;
    const int scale = kw.layout.scale;
    const int panelWidth = CurrentPanelWidth(&kw);
    const int offset = panelWidth * ((kw.layout.skin.hasMap ? 1 : 0) + (kw.layout.skin.hasPressedState ? 1 : 0));
    HDC dc = kw.view.backBuffer.dc;
    TransparentImage(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, kw.view.modeImage, r.left / scale + offset,
                     r.top / scale, (r.right - r.left) / scale, (r.bottom - r.top) / scale, kMagenta);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(kw.layout.skin.textColor));
    HGDIOBJ old = SelectObject(dc, kw.view.keyFont);
    RECT text = {r.left + 2, r.top + 2, r.right + 1, r.bottom + 1};
    DrawTextW(dc, label, -1, &text, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SelectObject(dc, old);
}

void PenDownToPressedKey(benchmark::State& state, const char* profile) {
    bench_support::KeyboardBenchDevice device(profile);
    // Silent: the key sound starts after the key shows pressed and is no
    // part of this figure.
    device.SetSetting(u"SoundFile", u"");
    KeyboardWindow* kw = device.Keyboard();
    const int key = kw ? KeyOfCode(*kw, u'g') : 0;
    if (!key || !kw->view.backBuffer.dc) {
        state.SkipWithError("the default skin shows no key g");
        return;
    }
    const RECT& r = kw->layout.keyMap.keys[key].rect;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    WCHAR label[kKeyLabelChars];
    GetKeyLabel(kw, key, label, kKeyLabelChars);
    bench_support::RunPaired(
        state, [&] { OnPenDown(kw, x, y); }, [&] { DrawKeyFloor(*kw, key, label); },
        [&] {
            // The pen lifted without the lift's repaint: every press starts
            // from a released key.
            kw->pen.pressedKey = 0;
            ReleaseCapture();
        });
    state.counters["scale"] = kw->layout.scale;
}
BENCHMARK_CAPTURE(PenDownToPressedKey, 240x320, "240x320")->UseManualTime();
BENCHMARK_CAPTURE(PenDownToPressedKey, 480x640, "480x640")->UseManualTime();

}  // namespace
