// Owned GDI objects: each is deleted once, when replaced, reset or gone, and
// never by a holder it was moved out of or released from.
#include <gtest/gtest.h>

#include <utility>

#include "keyboard/files/gdi_handles.h"
#include "keyboard/state/back_buffer.h"
#include "tests/support/temp_device.h"

namespace {

bool Alive(HGDIOBJ object) { return GetObjectType(object) != 0; }

HBITMAP NewBitmap() {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

HFONT NewFont() {
    LOGFONTW font = {};
    font.lfHeight = -12;
    return CreateFontIndirectW(&font);
}

class GdiHandles : public ::testing::Test {
protected:
    testing_support::TempDevice device_;
};

TEST_F(GdiHandles, AReplacedOrResetObjectIsDeletedAndTheHeldOneGoesWithItsHolder) {
    HFONT first = NewFont();
    HFONT second = NewFont();
    ASSERT_TRUE(first && second);
    {
        FontHandle font(first);
        font.Reset(second);
        EXPECT_FALSE(Alive(first));
        EXPECT_TRUE(Alive(second));
        EXPECT_EQ(static_cast<HFONT>(font), second);
        font.Reset(second);  // the same object again stays
        EXPECT_TRUE(Alive(second));
    }
    EXPECT_FALSE(Alive(second));
}

TEST_F(GdiHandles, AMovedOrReleasedObjectIsDeletedByItsNewOwnerOnly) {
    HBITMAP bitmap = NewBitmap();
    ASSERT_TRUE(bitmap);
    BitmapHandle target;
    {
        BitmapHandle source(bitmap);
        target = std::move(source);
        EXPECT_EQ(source.Get(), nullptr);
    }
    EXPECT_TRUE(Alive(bitmap));
    HBITMAP kept = target.Release();
    target.Reset();
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(DeleteObject(kept));
}

TEST_F(GdiHandles, AMemoryContextIsDeletedAsAContext) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    { MemoryDcHandle held(dc); }
    EXPECT_FALSE(Alive(dc));
}

// The bitmap is still selected into the context: it can only go once the
// one it replaced is selected back.
TEST_F(GdiHandles, AClearedBackBufferDeletesItsSelectedBitmapAndItsContext) {
    HDC screen = GetDC(nullptr);
    BackBuffer buffer;
    buffer.dc.Reset(CreateCompatibleDC(screen));
    buffer.bitmap.Reset(CreateCompatibleBitmap(screen, 8, 8));
    ReleaseDC(nullptr, screen);
    buffer.width = buffer.height = 8;
    buffer.previous = SelectObject(buffer.dc, buffer.bitmap);
    const HDC dc = buffer.dc;
    const HBITMAP bitmap = buffer.bitmap;
    ASSERT_TRUE(buffer.previous);

    buffer.Clear();
    EXPECT_FALSE(Alive(bitmap));
    EXPECT_FALSE(Alive(dc));
    EXPECT_EQ(buffer.dc.Get(), nullptr);
    EXPECT_EQ(buffer.previous, nullptr);
    EXPECT_EQ(buffer.width, 0);
    buffer.Clear();  // twice is harmless
}

}  // namespace
