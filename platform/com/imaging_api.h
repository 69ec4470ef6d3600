// The imaging component: a COM class of the device that decodes images and
// draws them. Slots are in the published order; only what the platform
// implements is described, the rest answers E_NOTIMPL.
#pragma once

#include "../com/com.h"
#include "../base/types.h"

// {327ABDA8-072B-11D3-9D7B-0000F81EF32E}
extern const CLSID CLSID_ImagingFactory;
// {327ABDA7-072B-11D3-9D7B-0000F81EF32E}
extern const IID IID_IImagingFactory;
// {327ABDA9-072B-11D3-9D7B-0000F81EF32E}
extern const IID IID_IImage;
// Raw data format of PNG images: {B96B3CAF-0728-11D3-9D7B-0000F81EF32E}
extern const GUID ImageFormatPNG;

using PixelFormatID = INT;
using PixelFormat = PixelFormatID;
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormatCanonical 0x00200000
#define PixelFormatUndefined 0
#define PixelFormat24bppRGB (8 | (24 << 8) | PixelFormatGDI)
#define PixelFormat32bppARGB (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)

// ImageInfo.Flags
#define ImageFlagsHasAlpha 0x0002
#define ImageFlagsColorSpaceRGB 0x0010
#define ImageFlagsHasRealDPI 0x1000
#define ImageFlagsHasRealPixelSize 0x2000
#define ImageFlagsReadOnly 0x00010000

// What the factory does with a buffer given to CreateImageFromBuffer once
// the image no longer needs it. The component keeps its own copy of the
// bytes, so every flag means that the caller's buffer is its own again.
enum BufferDisposalFlag {
    BufferDisposalFlagNone = 0,
    BufferDisposalFlagGlobalFree = 1,
    BufferDisposalFlagCoTaskMemFree = 2,
    BufferDisposalFlagUnmapView = 3,
};

enum InterpolationHint {
    InterpolationHintDefault = 0,
    InterpolationHintNearestNeighbor = 1,
    InterpolationHintBilinear = 2,
    InterpolationHintAveraging = 3,
    InterpolationHintBicubic = 4,
};

using DecoderInitFlag = INT;

struct ImageInfo {
    GUID RawDataFormat;
    PixelFormatID PixelFormat;
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
};

class IStream;
class IBitmapImage;
class IImageDecoder;
class IImageEncoder;
class IImageSink;
struct BitmapData;
struct ImageCodecInfo;

class IImage : public IUnknown {
public:
    // Size in 0.01 mm units.
    virtual HRESULT GetPhysicalDimension(SIZE* size) = 0;
    virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
    virtual HRESULT SetImageFlags(UINT flags) = 0;
    // Draws the image (or the part src of it, in 0.01 mm units as published;
    // null: all) onto dst, compositing its alpha over what dst shows.
    virtual HRESULT Draw(HDC dc, const RECT* dst, const RECT* src) = 0;
    virtual HRESULT PushIntoSink(IImageSink* sink) = 0;
    virtual HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;
};

class IImagingFactory : public IUnknown {
public:
    virtual HRESULT CreateImageFromStream(IStream* stream, IImage** image) = 0;
    virtual HRESULT CreateImageFromFile(const WCHAR* fileName, IImage** image) = 0;
    // Decodes the bytes at once: damaged data fails here.
    virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal, IImage** image) = 0;
    virtual HRESULT CreateNewBitmap(UINT width, UINT height, PixelFormat format, IBitmapImage** bitmap) = 0;
    virtual HRESULT CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormat format,
                                          InterpolationHint hints, IBitmapImage** bitmap) = 0;
    virtual HRESULT CreateBitmapFromBuffer(BitmapData* data, IBitmapImage** bitmap) = 0;
    virtual HRESULT CreateImageDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) = 0;
    virtual HRESULT CreateImageEncoderToStream(const CLSID* clsid, IStream* stream, IImageEncoder** encoder) = 0;
    virtual HRESULT CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* fileName, IImageEncoder** encoder) = 0;
    virtual HRESULT GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders) = 0;
    virtual HRESULT GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders) = 0;
    virtual HRESULT InstallImageCodec(const ImageCodecInfo* codec) = 0;
    virtual HRESULT UninstallImageCodec(const WCHAR* codecName, UINT flags) = 0;
};
