/*
 * Keeps image lists in one process-wide table and gives callers numbered handles in place of
 * pointers. The ImageList_ functions first turn the handle into shared data through Find, then
 * work on its vector of RGBA images. Both adding functions snapshot a bitmap and share AddStrip,
 * differing only in the test that decides which pixels are transparent. The table's mutex covers
 * lookup, adding and removal of lists, not the images inside them.
 */
#include "platform/controls/imagelist.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/bitmap_pixels.h"
#include "platform/base/lasterror.h"
#include "platform/gdi/gdi.h"

namespace {

struct ImageListData {
    int cx;
    int cy;
    UINT flags;
    int grow;
    std::vector<platform::RgbaImage> images;
};

class ImageLists {
public:
    static ImageLists& Get() {
        static ImageLists lists;
        return lists;
    }
    // Numbers only count up, so the handle of a destroyed list is not handed to the next list
    // created.
    HIMAGELIST Add(std::shared_ptr<ImageListData> data) {
        std::lock_guard lock(mutex_);
        const DWORD number = next_++;
        lists_[number] = std::move(data);
        return HandleFromValue<HIMAGELIST>(number);
    }
    // Returns a shared pointer, so a caller in the middle of its work keeps the data alive even if
    // the list is destroyed meanwhile. An unknown handle sets the last error here, which is why
    // callers just return their failure value.
    std::shared_ptr<ImageListData> Find(HIMAGELIST list) {
        std::lock_guard lock(mutex_);
        auto it = lists_.find(HandleValue(list));
        if (it == lists_.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        return it->second;
    }
    bool Remove(HIMAGELIST list) {
        std::lock_guard lock(mutex_);
        return lists_.erase(HandleValue(list)) != 0;
    }

private:
    std::mutex mutex_;
    std::map<DWORD, std::shared_ptr<ImageListData>> lists_;
    DWORD next_ = 0x3000;  // image-list numbers are their own range
};

// Cuts a snapshot into images of the list's size; transparent(x, y) says
// which pixels are left out.
template <typename Transparent>
int AddStrip(ImageListData& list, const platform::Surface& strip, Transparent transparent) {
    // Whole images only: a strip 100 wide with cx 32 gives 3 images, and the last 4 columns are
    // dropped.
    const int count = strip.width / list.cx;
    if (count <= 0) return -1;
    const int first = static_cast<int>(list.images.size());
    for (int i = 0; i < count; ++i) {
        platform::RgbaImage image;
        image.width = list.cx;
        image.height = list.cy;
        // Starting from zero leaves rows below a strip shorter than cy fully transparent, with or
        // without ILC_MASK.
        image.pixels.assign(static_cast<std::size_t>(list.cx) * static_cast<std::size_t>(list.cy) * 4, 0);
        for (int y = 0; y < list.cy && y < strip.height; ++y)
            for (int x = 0; x < list.cx; ++x) {
                const int sx = i * list.cx + x;
                const std::uint32_t c = strip.Row(y)[sx];
                std::uint8_t* o = image.pixels.data() + (static_cast<std::size_t>(y) * list.cx + x) * 4;
                // The snapshot holds 0xRRGGBB and the image wants bytes in the order R, G, B, A:
                // 0x102030 becomes 10, 20, 30 hex.
                o[0] = static_cast<std::uint8_t>(c >> 16), o[1] = static_cast<std::uint8_t>(c >> 8),
                o[2] = static_cast<std::uint8_t>(c);
                o[3] = (list.flags & ILC_MASK) && transparent(sx, y) ? 0 : 255;
            }
        list.images.push_back(std::move(image));
    }
    return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > platform::kMaxImageSide || cy > platform::kMaxImageSide || initial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto data = std::make_shared<ImageListData>(ImageListData{cx, cy, flags, grow > 0 ? grow : 1, {}});
    // The initial count is only a hint, capped at 64 so that a huge value cannot reserve much
    // memory up front.
    data->images.reserve(static_cast<std::size_t>(initial < 64 ? initial : 64));
    return ImageLists::Get().Add(std::move(data));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    // Remove only reports whether the handle was known, so the last error is set here.
    if (!ImageLists::Get().Remove(list)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    auto data = ImageLists::Get().Find(list);
    return data ? static_cast<int>(data->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    auto data = ImageLists::Get().Find(list);
    if (!data || !cx || !cy) return FALSE;
    *cx = data->cx;
    *cy = data->cy;
    return TRUE;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) {
    auto data = ImageLists::Get().Find(list);
    if (!data) return -1;
    const platform::Surface strip = platform::SnapshotBitmap(bitmap);
    if (strip.width <= 0 || strip.height <= 0) return -1;
    // CLR_DEFAULT takes the colour of the top-left pixel.
    const std::uint32_t key = mask == CLR_DEFAULT ? strip.Row(0)[0]
                                                  : (GetRValue(mask) << 16 | GetGValue(mask) << 8 | GetBValue(mask));
    // The key has red in the high byte, unlike a COLORREF, to match the snapshot's pixels.
    return AddStrip(*data, strip, [&](int x, int y) { return strip.Row(y)[x] == key; });
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    auto data = ImageLists::Get().Find(list);
    if (!data) return -1;
    const platform::Surface strip = platform::SnapshotBitmap(image);
    if (strip.width <= 0 || strip.height <= 0) return -1;
    const platform::Surface maskPixels = mask ? platform::SnapshotBitmap(mask) : platform::Surface();
    return AddStrip(*data, strip, [&](int x, int y) {
        // Pixels beyond the edge of a smaller mask count as opaque, and any colour but black marks
        // transparency.
        return x < maskPixels.width && y < maskPixels.height && (maskPixels.Row(y)[x] & 0xFFFFFF) != 0;
    });
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto data = ImageLists::Get().Find(list);
    if (!data) return FALSE;
    if (index == -1) {
        data->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(data->images.size())) return FALSE;
    // Later images move down by one: after removing 1 of four, the old 2 and 3 are 1 and 2.
    data->images.erase(data->images.begin() + index);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
    auto data = ImageLists::Get().Find(list);
    if (!data || index < 0 || index >= static_cast<int>(data->images.size())) return FALSE;
    // Both rectangles are cx by cy, so the image is drawn unscaled.
    const RECT dst = {x, y, x + data->cx, y + data->cy};
    const RECT src = {0, 0, data->cx, data->cy};
    return platform::DrawImageOnto(dc, dst, src, data->images[static_cast<std::size_t>(index)]) ? TRUE : FALSE;
}

namespace platform {

std::optional<RgbaImage> ImageListImage(HIMAGELIST list, int index) {
    auto data = ImageLists::Get().Find(list);
    if (!data || index < 0 || index >= static_cast<int>(data->images.size())) return std::nullopt;
    // The caller gets a copy, which outlives changes to the list.
    return data->images[static_cast<std::size_t>(index)];
}

}  // namespace platform
