// The platform's calls under the keyboard's hot paths, so that a slower
// pen-down or mode switch shows where it comes from: a 240 x 80 panel with
// magenta transparent, stretched to scale 2 and copied as it is, one key's
// rectangle of it, a short key label on a font made once, and filling a
// 24-bit DIB section.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>

namespace {

// Owns two memory DCs and a bitmap selected into each. Each benchmark builds one before its timed
// loop, so the set-up stays out of the figure.
struct Panel {
    HDC sourceDc = nullptr, targetDc = nullptr;
    HBITMAP source = nullptr, target = nullptr;
    HGDIOBJ oldSource = nullptr, oldTarget = nullptr;

    Panel() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 240;
        // A positive height makes the section bottom-up: row 0 in memory is the lowest line of the
        // picture.
        info.bmiHeader.biHeight = 80;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        sourceDc = CreateCompatibleDC(nullptr);
        source = CreateDIBSection(sourceDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* bytes = static_cast<BYTE*>(bits);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 240; ++x) {
                // A row is 240 * 3 = 720 bytes, already a multiple of 4, so no padding is needed.
                BYTE* p = bytes + y * 720 + x * 3;
                // Squares of 20 pixels, magenta where column plus row divides by 5: x = 45, y = 65
                // gives 2 + 3 = 5.
                bool magenta = (x / 20 + y / 20) % 5 == 0;
                // Bytes run blue, green, red. Outside the magenta squares blue is at most 239, so
                // no other pixel matches the transparent colour.
                p[0] = magenta ? 255 : static_cast<BYTE>(x);
                p[1] = magenta ? 0 : static_cast<BYTE>(y * 3);
                p[2] = 255;
            }
        oldSource = SelectObject(sourceDc, source);
        targetDc = CreateCompatibleDC(nullptr);
        target = CreateCompatibleBitmap(nullptr, 480, 160);
        oldTarget = SelectObject(targetDc, target);
    }
    ~Panel() {
        // A bitmap still selected into a DC cannot be deleted, so the old ones go back first.
        SelectObject(sourceDc, oldSource);
        SelectObject(targetDc, oldTarget);
        DeleteObject(source);
        DeleteObject(target);
        DeleteDC(sourceDc);
        DeleteDC(targetDc);
    }
};

void BM_TransparentImagePanelAtScale2(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) {
        BOOL ok = TransparentImage(panel.targetDc, 0, 0, 480, 160, panel.source, 0, 0, 240, 80, RGB(255, 0, 255));
        benchmark::DoNotOptimize(ok);
    }
    // Counts target pixels, 76,800 a pass, four for each source pixel.
    state.SetItemsProcessed(state.iterations() * 480 * 160);
}
BENCHMARK(BM_TransparentImagePanelAtScale2);

void BM_TransparentImagePanelUnstretched(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) {
        BOOL ok = TransparentImage(panel.targetDc, 0, 0, 240, 80, panel.source, 0, 0, 240, 80, RGB(255, 0, 255));
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * 240 * 80);
}
BENCHMARK(BM_TransparentImagePanelUnstretched);

// A 20 x 26 key, as a pen-down draws it pressed.
void BM_TransparentImageKey(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) {
        BOOL ok = TransparentImage(panel.targetDc, 40, 20, 20, 26, panel.source, 40, 20, 20, 26, RGB(255, 0, 255));
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * 20 * 26);
}
BENCHMARK(BM_TransparentImageKey);

void BM_FillDibSection24(benchmark::State& state) {
    Panel panel;
    RECT all{0, 0, 240, 80};
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    // Paints over the pattern, which nothing reads afterwards in this Panel.
    for (auto _ : state) benchmark::DoNotOptimize(FillRect(panel.sourceDc, &all, brush));
    DeleteObject(brush);
    state.SetItemsProcessed(state.iterations() * 240 * 80);
}
BENCHMARK(BM_FillDibSection24);

void BM_DrawTextShortLabel(benchmark::State& state) {
    Panel panel;
    LOGFONTW lf{};
    // Negative asks for a character height of 18 pixels, not a cell height.
    lf.lfHeight = -18;
    lf.lfWeight = FW_BOLD;
    lf.lfQuality = CLEARTYPE_QUALITY;
    // The size includes the terminating zero: 7 units, 14 bytes.
    std::memcpy(lf.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(panel.targetDc, font);
    SetBkMode(panel.targetDc, TRANSPARENT);
    for (auto _ : state) {
        RECT r{10, 10, 70, 50};
        benchmark::DoNotOptimize(
            DrawTextW(panel.targetDc, u"Shift", -1, &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER));
    }
    // The font must leave the DC before it is deleted; Panel's destructor puts back only the
    // bitmaps.
    SelectObject(panel.targetDc, old);
    DeleteObject(font);
}
BENCHMARK(BM_DrawTextShortLabel);

}  // namespace
