/*
 * Turns PNG bytes in memory into reference-counted image objects that can be described, drawn and
 * scaled down or up through COM interfaces. A caller starts at ImagingGetClassObject, uses the
 * class object to create a factory, and passes the factory a buffer that is decoded at once.
 * Images without possible alpha stay in a compact BGR form and gain RGBA pixels only when an
 * operation needs them. The class object, factories and images share one counting base, which also
 * feeds the process-wide live count; operations outside this path answer E_NOTIMPL.
 */
#include "platform/com/imaging_factory.h"

#include <atomic>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "platform/com/imaging_api.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/com/png_decoder.h"

// This class id and the two interface ids below differ only in the last digit of their first field
// (8, 7 and 9), so a mix-up is easy to miss.
const CLSID CLSID_ImagingFactory = {0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const IID IID_IImagingFactory = {0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const IID IID_IImage = {0x327ABDA9, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID ImageFormatPNG = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

namespace platform {

namespace {

// Counts class objects, factories and images together; atomic because objects may be made and
// released on different threads.
std::atomic<long> liveObjects{0};
std::atomic<long> factoriesCreated{0};

// Reference counting shared by the component's objects.
template <typename Interface>
class ComObject : public Interface {
public:
    ComObject() { ++liveObjects; }
    // Virtual because Release deletes through this base while the interfaces have no virtual
    // destructor; without it an image's pixels would not be destroyed.
    virtual ~ComObject() { --liveObjects; }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        // The result is kept in a local because refs_ no longer exists after the delete.
        const long left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    // Shared body of every QueryInterface here: own is the one interface the class offers besides
    // IUnknown. Success adds a reference that the caller must release; a refusal nulls the output
    // and leaves the count alone.
    HRESULT Hand(REFIID iid, REFIID own, void** object) {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == own) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    // Starts at 1, so whoever calls new already owns a reference and must hand it on or release
    // it.
    std::atomic<long> refs_{1};
};

constexpr double kDpi = 96.0;

class CImage final : public ComObject<IImage> {
public:
    // An opaque picture is kept as BGR, and only widened to RGBA when it is
    // drawn scaled or made smaller.
    explicit CImage(BgrImage opaque) : opaque_(std::move(opaque)) {
        // Only the size is copied, so the size queries work without RGBA pixels; the empty pixel
        // buffer is what tells Widened that conversion is still due.
        image_.width = opaque_->width;
        image_.height = opaque_->height;
    }
    explicit CImage(RgbaImage image) : image_(std::move(image)) {
        // Alpha is the fourth byte of each pixel, hence the start at 3. One value below 255
        // settles it; a PNG whose alpha channel is fully opaque is therefore reported as 24bpp
        // RGB.
        for (std::size_t i = 3; i < image_.pixels.size(); i += 4)
            if (image_.pixels[i] != 255) {
                hasAlpha_ = true;
                break;
            }
    }
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, IID_IImage, object); }
    HRESULT GetPhysicalDimension(SIZE* size) override {
        if (!size) return E_POINTER;
        // An inch is 2540 units, and adding 0.5 rounds to the nearest: 100 pixels give 2645.83,
        // stored as 2646. Draw turns 2646 back into 100 pixels.
        size->cx = static_cast<LONG>(image_.width * 2540.0 / kDpi + 0.5);
        size->cy = static_cast<LONG>(image_.height * 2540.0 / kDpi + 0.5);
        return S_OK;
    }
    HRESULT GetImageInfo(ImageInfo* info) override {
        if (!info) return E_POINTER;
        info->RawDataFormat = ImageFormatPNG;
        info->PixelFormat = hasAlpha_ ? PixelFormat32bppARGB : PixelFormat24bppRGB;
        info->Width = static_cast<UINT>(image_.width);
        info->Height = static_cast<UINT>(image_.height);
        info->TileWidth = info->Width;
        info->TileHeight = 1;
        info->Xdpi = kDpi;
        info->Ydpi = kDpi;
        info->Flags = ImageFlagsColorSpaceRGB | ImageFlagsHasRealPixelSize | ImageFlagsReadOnly |
                      (hasAlpha_ ? ImageFlagsHasAlpha : 0);
        return S_OK;
    }
    HRESULT SetImageFlags(UINT) override { return E_NOTIMPL; }
    HRESULT Draw(HDC dc, const RECT* dst, const RECT* src) override {
        if (!dc || !dst) return E_INVALIDARG;
        RECT part{0, 0, image_.width, image_.height};
        if (src) {
            // The source part is given in 0.01 mm.
            auto pixels = [](LONG v) { return static_cast<LONG>(v * kDpi / 2540.0 + 0.5); };
            part = {pixels(src->left), pixels(src->top), pixels(src->right), pixels(src->bottom)};
        }
        // The direct BGR copy is tried first; when it returns false, drawing falls through to the
        // RGBA path instead of failing.
        if (opaque_ && CopyBgrImageOnto(dc, *dst, part, *opaque_)) return S_OK;
        if (!Widened()) return E_OUTOFMEMORY;
        return DrawImageOnto(dc, *dst, part, image_, !hasAlpha_) ? S_OK : E_FAIL;
    }
    HRESULT PushIntoSink(IImageSink*) override { return E_NOTIMPL; }
    HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) override {
        if (!thumbnail) return E_POINTER;
        *thumbnail = nullptr;
        // The upper bounds also keep the casts to int below in range.
        if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return E_INVALIDARG;
        if (!Widened()) return E_OUTOFMEMORY;
        RgbaImage scaled = ScaleImage(image_, static_cast<int>(width), static_cast<int>(height));
        if (scaled.pixels.empty()) return E_OUTOFMEMORY;
        *thumbnail = new (std::nothrow) CImage(std::move(scaled));
        return *thumbnail ? S_OK : E_OUTOFMEMORY;
    }

private:
    // The RGBA pixels, made from the BGR ones on first need.
    bool Widened() {
        // Images built from RGBA have no opaque_ and pass straight through, and a second call
        // finds the pixels already filled.
        if (opaque_ && image_.pixels.empty()) {
            try {
                // An allocation failure is caught here so that no exception leaves a COM method;
                // callers report it as E_OUTOFMEMORY.
                image_ = opaque_->ToRgba();
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        return true;
    }

    RgbaImage image_;  // width and height always; pixels unless kept as BGR only
    // Kept after widening, so later draws can still try the direct copy.
    std::optional<BgrImage> opaque_;
    bool hasAlpha_ = false;
};

class CImagingFactory final : public ComObject<IImagingFactory> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, IID_IImagingFactory, object); }
    HRESULT CreateImageFromStream(IStream*, IImage** image) override { return NotImplemented(image); }
    HRESULT CreateImageFromFile(const WCHAR*, IImage** image) override { return NotImplemented(image); }
    HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image) override {
        if (!image) return E_POINTER;
        *image = nullptr;
        if (!buffer || size == 0) return E_INVALIDARG;
        const std::span bytes(static_cast<const std::uint8_t*>(buffer), size);
        bool hasAlpha = false;
        CImage* made = nullptr;
        // The opaque decoder refuses images that may hold alpha and sets hasAlpha; only then is
        // the data decoded again from the start as RGBA. A failure with hasAlpha still false means
        // the data itself could not be decoded.
        if (auto opaque = DecodeOpaquePng(bytes, &hasAlpha)) {
            made = new (std::nothrow) CImage(std::move(*opaque));
        } else {
            if (!hasAlpha) return E_FAIL;
            auto decoded = DecodePng(bytes);
            if (!decoded) return E_FAIL;
            made = new (std::nothrow) CImage(std::move(*decoded));
        }
        // Every failure return comes before the disposal step, so the buffer stays with the caller
        // unless an image was made.
        if (!made) return E_OUTOFMEMORY;
        // The image keeps its own pixels; a buffer handed over is freed now.
        if (disposal == BufferDisposalFlagCoTaskMemFree) CoTaskMemFree(const_cast<void*>(buffer));
        *image = made;
        return S_OK;
    }
    HRESULT CreateNewBitmap(UINT, UINT, PixelFormat, IBitmapImage** bitmap) override { return NotImplemented(bitmap); }
    HRESULT CreateBitmapFromImage(IImage*, UINT, UINT, PixelFormat, InterpolationHint, IBitmapImage** bitmap) override {
        return NotImplemented(bitmap);
    }
    HRESULT CreateBitmapFromBuffer(BitmapData*, IBitmapImage** bitmap) override { return NotImplemented(bitmap); }
    HRESULT CreateImageDecoder(IStream*, DecoderInitFlag, IImageDecoder** decoder) override {
        return NotImplemented(decoder);
    }
    HRESULT CreateImageEncoderToStream(const CLSID*, IStream*, IImageEncoder** encoder) override {
        return NotImplemented(encoder);
    }
    HRESULT CreateImageEncoderToFile(const CLSID*, const WCHAR*, IImageEncoder** encoder) override {
        return NotImplemented(encoder);
    }
    HRESULT GetInstalledDecoders(UINT* count, ImageCodecInfo** codecs) override { return NoCodecs(count, codecs); }
    HRESULT GetInstalledEncoders(UINT* count, ImageCodecInfo** codecs) override { return NoCodecs(count, codecs); }
    HRESULT InstallImageCodec(const ImageCodecInfo*) override { return E_NOTIMPL; }
    HRESULT UninstallImageCodec(const WCHAR*, UINT) override { return E_NOTIMPL; }

private:
    template <typename T>
    static HRESULT NotImplemented(T** out) {
        // Clearing the output keeps a caller that ignores the result from using a stale pointer.
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    static HRESULT NoCodecs(UINT* count, ImageCodecInfo** codecs) {
        if (count) *count = 0;
        if (codecs) *codecs = nullptr;
        return E_NOTIMPL;
    }
};

class CImagingClassFactory final : public ComObject<IClassFactory> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override { return Hand(iid, IID_IClassFactory, object); }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* factory = new (std::nothrow) CImagingFactory;
        if (!factory) return E_OUTOFMEMORY;
        // Counted before the interface query, so a factory refused for its iid is included.
        ++factoriesCreated;
        const HRESULT hr = factory->QueryInterface(iid, object);
        // Drops the creation reference. After a successful query the count goes 2 to 1 and the
        // caller owns the factory; after a refusal it goes 1 to 0 and the factory is deleted.
        factory->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

HRESULT ImagingGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_ImagingFactory) return CLASS_E_CLASSNOTAVAILABLE;
    auto* classObject = new (std::nothrow) CImagingClassFactory;
    if (!classObject) return E_OUTOFMEMORY;
    const HRESULT hr = classObject->QueryInterface(iid, object);
    // The same hand-over as in CreateInstance: the caller's reference remains, or the class object
    // goes away with the failed query.
    classObject->Release();
    return hr;
}

long ImagingObjectCount() { return liveObjects.load(); }
long ImagingFactoriesCreated() { return factoriesCreated.load(); }

}  // namespace platform
