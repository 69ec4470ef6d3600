#include "platform/com/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Everything the C-style reader touches lives here, not in locals, so that
// nothing is lost or left indeterminate when libpng jumps back on an error.
struct PngReadJob {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    png_structp png;
    png_infop info;
    png_uint_32 width;
    png_uint_32 height;
    png_bytep* rowPointers;  // malloc'd
    int channels;            // 4 (RGBA), or 3 (BGR) when asked for opaque output
    bool hasAlpha;           // opaque output was asked for, and the image may hold alpha
    char message[160];
};

void ReadFromJob(png_structp png, png_bytep out, png_size_t count) {
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when enough bytes are left.
    if (count > job->size - job->position) png_error(png, "image data ends early");
    std::memcpy(out, job->data + job->position, count);
    job->position += count;
}

void RecordError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngReadJob*>(png_get_error_ptr(png));
    // Copied into the job because DecodePng reads it after the reader is destroyed; longer texts
    // are cut to fit.
    std::snprintf(job->message, sizeof job->message, "%s", message ? message : "damaged image");
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void EndJob(PngReadJob* job) {
    if (job->png) png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
    job->png = nullptr;
    job->info = nullptr;
    std::free(job->rowPointers);
    job->rowPointers = nullptr;
}

// The two steps are plain C-style on purpose: libpng leaves them by
// longjmp, which must never cross an object with a destructor. The first
// reads the header and sets up RGBA output, so that the caller can make
// room for the pixels; the second decodes into that room.
bool ReadPngHeader(PngReadJob* job) {
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, RecordError, IgnoreWarning);
    if (!job->png) return false;
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        EndJob(job);
        return false;
    }
    png_structp png = job->png;
    png_infop info = job->info;
    if (setjmp(png_jmpbuf(png))) {
        EndJob(job);
        return false;
    }
    png_set_read_fn(png, job, ReadFromJob);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 8u * 1024u * 1024u);
    png_read_info(png, info);

    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);
    if (static_cast<std::size_t>(job->width) * job->height > kMaxImagePixels) png_error(png, "image too large");

    const int colorType = png_get_color_type(png, info);
    const bool mayHoldAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (job->channels == 3 && mayHoldAlpha) {
        job->hasAlpha = true;
        EndJob(job);
        return false;
    }
    png_set_expand(png);  // palette to RGB, small grey to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (job->channels == 3)
        png_set_bgr(png);
    else if (!mayHoldAlpha)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(job->width) * job->channels)
        png_error(png, "unexpected row layout");
    return true;
}

bool ReadPngRows(PngReadJob* job, std::uint8_t* pixels) {
    png_structp png = job->png;
    if (setjmp(png_jmpbuf(png))) {
        EndJob(job);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(job->width) * job->channels;
    job->rowPointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job->height));
    if (!job->rowPointers) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < job->height; ++y) job->rowPointers[y] = pixels + rowBytes * y;
    png_read_image(png, job->rowPointers);
    EndJob(job);
    return true;
}

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
    // The length comes first because png_sig_cmp reads eight bytes.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

namespace {

// Decodes into a picture of Image's kind (channels bytes a pixel).
template <class Image>
std::optional<Image> DecodeInto(std::span<const std::uint8_t> bytes, int channels, bool* hasAlpha, std::string* error) {
    if (hasAlpha) *hasAlpha = false;
    if (!LooksLikePng(bytes)) {
        if (error) *error = "not a PNG image";
        return std::nullopt;
    }
    PngReadJob job{};
    job.data = bytes.data();
    job.size = bytes.size();
    job.channels = channels;
    Image out;
    bool read = ReadPngHeader(&job);
    if (read) {
        // Decoded straight into the picture's own pixels: no second copy.
        try {
            out.pixels.resize(static_cast<std::size_t>(job.width) * job.height * static_cast<std::size_t>(channels));
        } catch (const std::bad_alloc&) {
            EndJob(&job);
            std::snprintf(job.message, sizeof job.message, "out of memory");
            read = false;
        }
    }
    if (read) read = ReadPngRows(&job, out.pixels.data());
    if (!read) {
        if (hasAlpha) *hasAlpha = job.hasAlpha;
        if (error) *error = job.hasAlpha ? "the image may hold alpha" : job.message[0] ? job.message : "cannot decode image";
        return std::nullopt;
    }
    out.width = static_cast<int>(job.width);
    out.height = static_cast<int>(job.height);
    return out;
}

}  // namespace

std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    return DecodeInto<RgbaImage>(bytes, 4, nullptr, error);
}

std::optional<BgrImage> DecodeOpaquePng(std::span<const std::uint8_t> bytes, bool* hasAlpha, std::string* error) {
    return DecodeInto<BgrImage>(bytes, 3, hasAlpha, error);
}

}  // namespace platform
