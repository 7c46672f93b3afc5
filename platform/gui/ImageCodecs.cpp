// Our own picture decoding and encoding. libpng and libjpeg report errors through longjmp: each
// decoder keeps everything it must free in a context object created before setjmp and owned
// outside the function that calls setjmp, and no C++ object with a destructor lives in a frame
// that longjmp skips.
#include "platform/gui/ImageCodecs.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// Content sniffing: PNG needs the full 8-byte signature, and JPEG needs the start-of-image marker
// followed by the 0xFF of the next marker. BMP only needs its two-letter tag, so a BMP guess is
// weak and DecodeBmp checks the header itself.
TImageFormat DetectImageFormat(const QByteArray& b) {
    if (b.size() >= 8 && std::memcmp(b.constData(), "\x89PNG\r\n\x1a\n", 8) == 0) return TImageFormat::Png;
    if (b.size() >= 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF) return TImageFormat::Jpeg;
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return TImageFormat::Bmp;
    return TImageFormat::Unknown;
}

// Goes by the text after the last dot, ignoring case. "scan.JPE" gives Jpeg; a name with no dot,
// or with any other suffix, gives Unknown.
TImageFormat ImageFormatFromFileName(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("png")) return TImageFormat::Png;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe")) return TImageFormat::Jpeg;
    if (ext == QLatin1String("bmp") || ext == QLatin1String("dib")) return TImageFormat::Bmp;
    return TImageFormat::Unknown;
}

namespace {

// All three decoders call this after reading the header and before allocating any pixel memory.
// The product check is what limits large near-square pictures: 16384 x 4096 is exactly
// MaxImagePixels and passes, while 16384 x 4097 is rejected even though both sides are within
// MaxImageSide. The product is only formed once both sides have passed, so it fits easily in
// qint64.
void CheckSize(qint64 w, qint64 h, const char* what) {
    if (w <= 0 || h <= 0) throw EImageError(std::string(what) + ": the picture has no pixels");
    if (w > MaxImageSide || h > MaxImageSide || w * h > MaxImagePixels)
        throw EImageError(std::string(what) + ": the picture is too large (" + std::to_string(w) + " x " +
                          std::to_string(h) + ")");
}

// ---------------------------------------------------------------- PNG

struct PngReadContext {
    // Borrowed input bytes, not owned. pos is the read cursor that PngRead advances.
    const uchar* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    // PngError fills this just before its longjmp, so the caller can build the exception once the
    // guarded function has returned false.
    char message[256] = {};
    // Jump target for PngError. Each guarded function arms it again with its own setjmp, because a
    // target is only usable while the frame that set it is live.
    jmp_buf jump;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;  // sized before setjmp-protected reading
    // Runs when the caller's unique_ptr is destroyed, including while an EImageError propagates,
    // so the libpng structures are released on success and on failure. The info pointer is passed
    // only if it was created.
    ~PngReadContext() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Installed as libpng's error callback. libpng expects it not to return, so it copies the message
// and jumps back into whichever guarded function last armed ctx->jump.
void PngError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<PngReadContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "error");
    longjmp(ctx->jump, 1);
}
// Warnings are ignored; only errors stop decoding.
void PngWarning(png_structp, png_const_charp) {}

// Read callback over the in-memory buffer. Comparing n with size - pos cannot overflow, since pos
// never passes size. A request for more than remains goes to png_error, which ends in PngError's
// longjmp.
void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* ctx = static_cast<PngReadContext*>(png_get_io_ptr(png));
    if (n > ctx->size - ctx->pos) png_error(png, "the file is truncated");
    std::memcpy(out, ctx->data + ctx->pos, n);
    ctx->pos += n;
}

// Reads the header; returns false with ctx->message set on error.
bool PngReadHeader(PngReadContext* ctx, png_uint_32* w, png_uint_32* h) {
    // setjmp sits in this small function rather than in DecodePng, so the frame that longjmp skips
    // holds no C++ object with a destructor. A nonzero return means PngError jumped here.
    if (setjmp(ctx->jump)) return false;
    png_set_read_fn(ctx->png, ctx, PngRead);
    // libpng rejects a larger width or height while reading the header, before CheckSize ever sees
    // it. It also caps the memory for a single ancillary chunk at 64 MiB.
    png_set_user_limits(ctx->png, MaxImageSide, MaxImageSide);
    png_set_chunk_malloc_max(ctx->png, 64u * 1024u * 1024u);
    png_read_info(ctx->png, ctx->info);
    *w = png_get_image_width(ctx->png, ctx->info);
    *h = png_get_image_height(ctx->png, ctx->info);
    return true;
}

// Decodes into the rows (already pointing into the image); false on error.
bool PngReadPixels(PngReadContext* ctx, bool* hasAlpha) {
    // Needs its own setjmp: the target armed in PngReadHeader belongs to a frame that has already
    // returned.
    if (setjmp(ctx->jump)) return false;
    png_structp png = ctx->png;
    png_infop info = ctx->info;
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // The steps below bring every PNG colour type and depth to 8-bit B, G, R, A per pixel. For
    // example, an 8-bit palette image with a tRNS chunk is expanded to RGB, gains alpha from tRNS,
    // and is reordered to BGRA.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    // A tRNS chunk gives a transparent colour or palette alphas, so even colour types without an
    // alpha channel end up with real alpha.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // QImage RGB32/ARGB32 on little-endian: B, G, R, A in memory.
    png_set_bgr(png);
    // Without alpha, the fourth byte of each pixel is filled with 0xFF. The ARGB32 buffer is
    // therefore opaque and can be relabelled RGB32 afterwards.
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image run every interlace pass over the same rows, so interlaced files fill
    // the buffer the same way as plain ones.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the update, a row must be exactly 4 bytes per pixel, the width of a QImage scanline.
    // Any layout the steps above did not reduce to that is refused before anything is written into
    // the rows.
    if (png_get_rowbytes(png, info) != png_get_image_width(png, info) * 4) png_error(png, "unsupported pixel layout");
    png_read_image(png, ctx->rows.data());
    png_read_end(png, nullptr);
    *hasAlpha = alpha;
    return true;
}

}  // namespace

// The context is owned by this frame through unique_ptr and is created before any setjmp. It is
// filled in stages: signature check, libpng structures, header, size check, image allocation, row
// pointers, pixels. Every throw happens after the guarded function has already returned.
QImage DecodePng(const QByteArray& bytes) {
    auto ctx = std::make_unique<PngReadContext>();
    ctx->data = reinterpret_cast<const uchar*>(bytes.constData());
    ctx->size = size_t(bytes.size());
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        throw EImageError("PNG: not a PNG file");
    // The context is registered as the error pointer, which is how PngError finds the message
    // buffer and the jump target.
    ctx->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx.get(), PngError, PngWarning);
    if (!ctx->png) throw EImageError("PNG: out of memory");
    ctx->info = png_create_info_struct(ctx->png);
    if (!ctx->info) throw EImageError("PNG: out of memory");
    png_uint_32 w = 0, h = 0;
    if (!PngReadHeader(ctx.get(), &w, &h)) throw EImageError(std::string("PNG: ") + ctx->message);
    CheckSize(w, h, "PNG");
    // Format_ARGB32 holds straight, not premultiplied, alpha, which is how PNG stores it.
    QImage img(int(w), int(h), QImage::Format_ARGB32);
    if (img.isNull()) throw EImageError("PNG: out of memory");
    // Row pointers are set up here, outside any guarded call, so no vector allocation happens in a
    // frame a longjmp could skip. Each pointer leads straight into a QImage scanline, so libpng
    // decodes with no intermediate buffer.
    ctx->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) ctx->rows[y] = img.scanLine(int(y));
    bool alpha = false;
    if (!PngReadPixels(ctx.get(), &alpha)) throw EImageError(std::string("PNG: ") + ctx->message);
    // Only relabels the same bytes. This is correct here because the filler has already set every
    // alpha byte to 0xFF.
    if (!alpha) img.reinterpretAsFormat(QImage::Format_RGB32);
    return img;
}

namespace {

// Holds everything the PNG writer must free or return, outside the frame that calls setjmp. The
// output buffer survives a longjmp and is moved out on success.
struct PngWriteContext {
    QByteArray out;
    char message[256] = {};
    jmp_buf jump;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~PngWriteContext() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void PngWriteError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<PngWriteContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "error");
    longjmp(ctx->jump, 1);
}
// Appends each block libpng emits to the context's buffer. PngFlush has nothing to do because the
// data is already in memory.
void PngWriteData(png_structp png, png_bytep data, png_size_t n) {
    static_cast<PngWriteContext*>(png_get_io_ptr(png))->out.append(reinterpret_cast<const char*>(data), qsizetype(n));
}
void PngFlush(png_structp) {}

// As on the read side, setjmp sits in its own function with no destructible locals. The header
// always declares 8 bits per channel, while the rows hold QImage's 4-byte B, G, R, A pixels.
// png_set_bgr fixes the order, and without alpha png_set_filler makes libpng drop the fourth byte
// of each pixel.
bool PngWriteAll(PngWriteContext* ctx, int w, int h, bool alpha, int level) {
    if (setjmp(ctx->jump)) return false;
    png_set_write_fn(ctx->png, ctx, PngWriteData, PngFlush);
    // Negative levels keep zlib's default; higher values are clamped, so 12 becomes 9.
    if (level >= 0) png_set_compression_level(ctx->png, std::clamp(level, 0, 9));
    png_set_IHDR(ctx->png, ctx->info, png_uint_32(w), png_uint_32(h), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(ctx->png, ctx->info);
    png_set_bgr(ctx->png);
    if (!alpha) png_set_filler(ctx->png, 0, PNG_FILLER_AFTER);
    png_write_image(ctx->png, ctx->rows.data());
    png_write_end(ctx->png, nullptr);
    return true;
}

}  // namespace

// Converts to 32-bit ARGB or RGB so that every row has the 4 bytes per pixel PngWriteAll expects.
// The converted copy must outlive the write, because the row pointers lead into it.
QByteArray EncodePng(const QImage& image, int compressionLevel) {
    if (image.isNull()) throw EImageError("PNG: empty picture");
    const bool alpha = image.hasAlphaChannel();
    const QImage img = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    auto ctx = std::make_unique<PngWriteContext>();
    ctx->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx.get(), PngWriteError, PngWarning);
    if (!ctx->png) throw EImageError("PNG: out of memory");
    ctx->info = png_create_info_struct(ctx->png);
    if (!ctx->info) throw EImageError("PNG: out of memory");
    ctx->rows.resize(size_t(img.height()));
    // The const_cast is there only because libpng's row pointer type is non-const.
    for (int y = 0; y < img.height(); ++y) ctx->rows[size_t(y)] = const_cast<png_bytep>(img.constScanLine(y));
    if (!PngWriteAll(ctx.get(), img.width(), img.height(), alpha, compressionLevel)) throw EImageError(std::string("PNG: ") + ctx->message);
    return std::move(ctx->out);
}

// ---------------------------------------------------------------- JPEG

namespace {

// pub must stay the first member: libjpeg hands back only a jpeg_error_mgr pointer, and
// JpegErrorExit casts that pointer to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// Replaces libjpeg's default error_exit, which would end the process. It formats the message into
// the buffer and jumps back into the guarded function that armed err->jump.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Warnings: a file that ends early is an error for us (libjpeg would pad it with grey).
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings. Apart from the end-of-file case, warnings are only counted,
    // and trace messages (level 0 and above) are neither counted nor printed.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        JpegErrorExit(cinfo);
    }
    if (level < 0) cinfo->err->num_warnings++;
}

// created records whether jpeg_create_decompress ran, so the destructor only destroys a
// decompressor that exists. line is the one-scanline buffer, sized before decompression starts.
struct JpegReadContext {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    bool created = false;
    std::vector<uchar> line;
    ~JpegReadContext() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// jpeg_mem_src reads straight from the QByteArray's storage, so bytes must stay alive until
// decoding ends.
bool JpegReadHeader(JpegReadContext* ctx, const QByteArray& bytes) {
    if (setjmp(ctx->err.jump)) return false;
    jpeg_create_decompress(&ctx->cinfo);
    ctx->created = true;
    jpeg_mem_src(&ctx->cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&ctx->cinfo, TRUE);
    // CMYK and YCCK files are decoded to four CMYK components and converted to RGB in
    // JpegReadPixels. Every other colour space, grayscale included, is requested as three RGB
    // components.
    if (ctx->cinfo.jpeg_color_space == JCS_CMYK || ctx->cinfo.jpeg_color_space == JCS_YCCK)
        ctx->cinfo.out_color_space = JCS_CMYK;
    else
        ctx->cinfo.out_color_space = JCS_RGB;
    // Fills output_width, output_height and output_components, so DecodeJpeg can check the size
    // and size the line buffer before decompression begins.
    jpeg_calc_output_dimensions(&ctx->cinfo);
    return true;
}

// Decodes one scanline at a time into ctx->line and converts it into the matching QImage row. y is
// read before jpeg_read_scanlines because that call advances output_scanline.
bool JpegReadPixels(JpegReadContext* ctx, QImage* img) {
    if (setjmp(ctx->err.jump)) return false;
    jpeg_start_decompress(&ctx->cinfo);
    const int comps = ctx->cinfo.output_components;
    const bool cmyk = ctx->cinfo.out_color_space == JCS_CMYK;
    while (ctx->cinfo.output_scanline < ctx->cinfo.output_height) {
        JSAMPROW row = ctx->line.data();
        const int y = int(ctx->cinfo.output_scanline);
        // If no line comes back, the loop stops instead of asking again.
        if (jpeg_read_scanlines(&ctx->cinfo, &row, 1) != 1) break;
        QRgb* out = reinterpret_cast<QRgb*>(img->scanLine(y));
        const uchar* in = ctx->line.data();
        for (JDIMENSION x = 0; x < ctx->cinfo.output_width; ++x, in += comps) {
            if (cmyk) {
                // Adobe writes inverted CMYK.
                const int k = in[3];
                // Each channel is scaled by the K byte. For example, bytes (255, 0, 128, 128) give
                // red 255*128/255 = 128, green 0 and blue 128*128/255 = 64.
                out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
            } else {
                out[x] = qRgb(in[0], in[1], in[2]);
            }
        }
    }
    jpeg_finish_decompress(&ctx->cinfo);
    return true;
}

}  // namespace

// Checks the start-of-image marker itself, then installs the error manager before any libjpeg
// call. That way even jpeg_create_decompress inside JpegReadHeader reports through the longjmp
// path.
QImage DecodeJpeg(const QByteArray& bytes) {
    if (DetectImageFormat(bytes) != TImageFormat::Jpeg) throw EImageError("JPEG: not a JPEG file");
    auto ctx = std::make_unique<JpegReadContext>();
    ctx->cinfo.err = jpeg_std_error(&ctx->err.pub);
    ctx->err.pub.error_exit = JpegErrorExit;
    ctx->err.pub.emit_message = JpegEmitMessage;
    if (!JpegReadHeader(ctx.get(), bytes)) throw EImageError(std::string("JPEG: ") + ctx->err.message);
    CheckSize(ctx->cinfo.output_width, ctx->cinfo.output_height, "JPEG");
    const int comps = ctx->cinfo.out_color_space == JCS_CMYK ? 4 : 3;
    // The line buffer is sized for this many components: refuse anything else before decoding.
    if (ctx->cinfo.output_components != comps) throw EImageError("JPEG: unsupported colour layout");
    // Width times components is what one scanline needs, plus 16 bytes of slack. A 100-pixel CMYK
    // line gets 416 bytes.
    ctx->line.resize(size_t(ctx->cinfo.output_width) * size_t(comps) + 16);
    // Always RGB32, because the decoded JPEG carries no alpha.
    QImage img(int(ctx->cinfo.output_width), int(ctx->cinfo.output_height), QImage::Format_RGB32);
    if (img.isNull()) throw EImageError("JPEG: out of memory");
    if (!JpegReadPixels(ctx.get(), &img)) throw EImageError(std::string("JPEG: ") + ctx->err.message);
    return img;
}

namespace {

// jpeg_mem_dest allocates buffer with malloc and sets size. The destructor frees the buffer
// whether or not compression finished.
struct JpegWriteContext {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uchar> line;
    ~JpegWriteContext() {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

// The input is declared as 3-component RGB before jpeg_set_defaults, because the defaults are
// derived from in_color_space. Each QRgb row is repacked into ctx->line as R, G, B bytes and
// passed in one scanline at a time. Passing TRUE to jpeg_set_quality limits the quantisation
// values to 8 bits.
bool JpegWriteAll(JpegWriteContext* ctx, const QImage* img, int quality, bool progressive) {
    if (setjmp(ctx->err.jump)) return false;
    jpeg_create_compress(&ctx->cinfo);
    ctx->created = true;
    jpeg_mem_dest(&ctx->cinfo, &ctx->buffer, &ctx->size);
    ctx->cinfo.image_width = JDIMENSION(img->width());
    ctx->cinfo.image_height = JDIMENSION(img->height());
    ctx->cinfo.input_components = 3;
    ctx->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&ctx->cinfo);
    jpeg_set_quality(&ctx->cinfo, quality, TRUE);
    // Must follow jpeg_set_defaults, which resets the scan settings this call fills in.
    if (progressive) jpeg_simple_progression(&ctx->cinfo);
    jpeg_start_compress(&ctx->cinfo, TRUE);
    while (ctx->cinfo.next_scanline < ctx->cinfo.image_height) {
        const QRgb* in = reinterpret_cast<const QRgb*>(img->constScanLine(int(ctx->cinfo.next_scanline)));
        uchar* o = ctx->line.data();
        for (int x = 0; x < img->width(); ++x) {
            *o++ = uchar(qRed(in[x]));
            *o++ = uchar(qGreen(in[x]));
            *o++ = uchar(qBlue(in[x]));
        }
        JSAMPROW row = ctx->line.data();
        jpeg_write_scanlines(&ctx->cinfo, &row, 1);
    }
    jpeg_finish_compress(&ctx->cinfo);
    return true;
}

}  // namespace

// Converting to RGB32 drops any alpha channel. Only error_exit is replaced here, so warnings keep
// libjpeg's standard handling.
QByteArray EncodeJpeg(const QImage& image, int quality, bool progressive) {
    if (image.isNull()) throw EImageError("JPEG: empty picture");
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    auto ctx = std::make_unique<JpegWriteContext>();
    ctx->cinfo.err = jpeg_std_error(&ctx->err.pub);
    ctx->err.pub.error_exit = JpegErrorExit;
    // 3 bytes per pixel, exactly the packed R, G, B row that JpegWriteAll builds.
    ctx->line.resize(size_t(img.width()) * 3);
    // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
    if (!JpegWriteAll(ctx.get(), &img, std::clamp(quality, 1, 100), progressive)) throw EImageError(std::string("JPEG: ") + ctx->err.message);
    // Copies out of the malloc'd buffer, which the context frees when ctx goes out of scope.
    return QByteArray(reinterpret_cast<const char*>(ctx->buffer), qsizetype(ctx->size));
}

// ---------------------------------------------------------------- BMP

namespace {

// Little-endian access to the raw file bytes. Has compares len with n - off, so off + len is never
// formed and cannot overflow. U16, U32 and I32 do no checks of their own, so callers check Has
// first.
struct ByteReader {
    const uchar* d;
    qint64 n;
    bool Has(qint64 off, qint64 len) const { return off >= 0 && len >= 0 && off <= n && len <= n - off; }
    uint32_t U32(qint64 o) const { return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24; }
    uint16_t U16(qint64 o) const { return uint16_t(d[o] | d[o + 1] << 8); }
    int32_t I32(qint64 o) const { return int32_t(U32(o)); }
};

// Position of the lowest set bit, or 0 for an empty mask. For 0x03E0 it gives 5.
int MaskShift(uint32_t m) {
    if (!m) return 0;
    int s = 0;
    while (!(m & 1)) m >>= 1, ++s;
    return s;
}
// Length of the run of set bits starting at the lowest one. For 0x03E0 it gives 5; if the mask has
// gaps, only the first run counts.
int MaskBits(uint32_t m) {
    m >>= MaskShift(m);
    int b = 0;
    while (m & 1) m >>= 1, ++b;
    return b;
}
// Turns one masked channel into 0..255. Channels of 8 bits or more keep their top 8 bits; narrower
// ones are rescaled with rounding. With mask 0x7C00 (5 bits), value 16 gives (16*255 + 15) / 31 =
// 132 and value 31 gives 255. A 10-bit channel holding 1023 gives 1023 >> 2 = 255.
int Expand(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    const int bits = MaskBits(mask);
    v = (v & mask) >> MaskShift(mask);
    if (bits >= 8) return int(v >> (bits - 8));
    if (bits == 0) return 0;
    const uint32_t max = (1u << bits) - 1;
    return int((v * 255 + max / 2) / max);
}

}  // namespace

// Reads the 14-byte file header and the DIB header, then settles bit depth, compression, masks and
// palette before decoding either the RLE stream or plain rows. Every offset comes from the file,
// so each read is range-checked through ByteReader first.
QImage DecodeBmp(const QByteArray& bytes) {
    const ByteReader r{reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()};
    // 26 bytes cover the file header plus the smallest, 12-byte, DIB header. That is enough to
    // read the data offset and the header size.
    if (!r.Has(0, 14 + 12) || bytes[0] != 'B' || bytes[1] != 'M') throw EImageError("BMP: not a BMP file or truncated header");
    const uint32_t dataOffset = r.U32(10);
    const uint32_t hsize = r.U32(14);
    if (!r.Has(14, hsize)) throw EImageError("BMP: truncated header");
    qint64 w, h;
    int bpp;
    uint32_t compression = 0, colorsUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    int palEntry = 4;
    // 12-byte core header: 16-bit unsigned width, 16-bit signed height, and palette entries of 3
    // bytes instead of 4.
    if (hsize == 12) {
        w = r.U16(18);
        h = int16_t(r.U16(20));
        bpp = r.U16(24);
        palEntry = 3;
    } else if (hsize >= 40 && hsize <= 4096) {
        // Headers of 40 bytes or more. From 52 bytes the RGB masks sit inside the header; from 56
        // bytes the alpha mask does too.
        w = r.I32(18);
        h = r.I32(22);
        if (r.U16(26) != 1) throw EImageError("BMP: invalid plane count");
        bpp = r.U16(28);
        compression = r.U32(30);
        colorsUsed = r.U32(46);
        if (hsize >= 52) masks[0] = r.U32(54), masks[1] = r.U32(58), masks[2] = r.U32(62);
        if (hsize >= 56) masks[3] = r.U32(66);
    } else {
        throw EImageError("BMP: unsupported header size " + std::to_string(hsize));
    }
    // A negative height means rows are stored top to bottom; a positive one means the usual
    // bottom-up order.
    const bool topDown = h < 0;
    if (h == INT32_MIN) throw EImageError("BMP: invalid height");
    if (h < 0) h = -h;
    CheckSize(w, h, "BMP");
    // Normally the palette starts right after the DIB header.
    qint64 palOffset = 14 + hsize;
    // Compression 3 is bit fields and 6 is bit fields with alpha. A plain 40-byte header stores
    // its 12 or 16 bytes of masks after itself, which pushes the palette back by the same amount.
    if (compression == 3 || compression == 6) {  // bit fields
        if (hsize == 40) {
            if (!r.Has(54, compression == 6 ? 16 : 12)) throw EImageError("BMP: truncated bit masks");
            masks[0] = r.U32(54), masks[1] = r.U32(58), masks[2] = r.U32(62);
            if (compression == 6) masks[3] = r.U32(66);
            palOffset += compression == 6 ? 16 : 12;
        }
        if (bpp != 16 && bpp != 32) throw EImageError("BMP: bit fields need 16 or 32 bits per pixel");
    } else if (compression == 0) {
        // Uncompressed 16- and 32-bit pixels use fixed masks, 5-5-5 and 8-8-8 without alpha, so
        // their top bits are ignored.
        if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
        if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0;
    } else if (compression == 1) {
        // RLE8 and RLE4 are each valid only at their own depth.
        if (bpp != 8) throw EImageError("BMP: RLE8 needs 8 bits per pixel");
    } else if (compression == 2) {
        if (bpp != 4) throw EImageError("BMP: RLE4 needs 4 bits per pixel");
    } else {
        throw EImageError("BMP: unsupported compression " + std::to_string(compression));
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        throw EImageError("BMP: unsupported bit depth " + std::to_string(bpp));
    std::vector<QRgb> pal;
    if (bpp <= 8) {
        // Without a colour count, the palette is full: 2, 16 or 256 entries for 1, 4 or 8 bits. A
        // count above 256 is refused, and the whole palette must lie inside the file.
        qint64 n = colorsUsed ? colorsUsed : (1u << bpp);
        if (n > 256) throw EImageError("BMP: palette too large");
        if (!r.Has(palOffset, n * palEntry)) throw EImageError("BMP: truncated palette");
        for (qint64 i = 0; i < n; ++i) {
            const qint64 o = palOffset + i * palEntry;
            // Entries are stored blue, green, red; 4-byte entries add one unused byte.
            pal.push_back(qRgb(r.d[o + 2], r.d[o + 1], r.d[o]));
        }
    }
    // The pixel data must start inside the file. The plain-row path also checks its full length
    // further down.
    if (dataOffset >= uint32_t(bytes.size())) throw EImageError("BMP: pixel data missing");
    // Alpha comes only from a nonzero alpha mask, so a 32-bit file using the default masks decodes
    // as opaque.
    const bool alpha = masks[3] != 0;
    QImage img(int(w), int(h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) throw EImageError("BMP: out of memory");
    // Indices past the end of the palette read as black.
    auto palColor = [&](uint32_t idx) -> QRgb { return idx < pal.size() ? pal[idx] : qRgb(0, 0, 0); };
    // Maps the y-th stored row to its image row. In a bottom-up file the first stored row is the
    // last row of the image.
    auto rowOf = [&](qint64 y) -> QRgb* { return reinterpret_cast<QRgb*>(img.scanLine(int(topDown ? y : h - 1 - y))); };

    // The image is prefilled with palette colour 0, so pixels skipped by deltas or early line ends
    // come out as index 0.
    if (compression == 1 || compression == 2) {
        if (topDown) throw EImageError("BMP: compressed pictures cannot be top-down");
        img.fill(palColor(0));
        // p is the read position in the file; (x, y) is the pixel cursor in stored row order.
        qint64 p = dataOffset, x = 0, y = 0;
        auto need = [&](qint64 k) {
            if (!r.Has(p, k)) throw EImageError("BMP: compressed data truncated");
        };
        auto put = [&](uint32_t idx) {
            // Pixels beyond the picture advance the cursor but are not written.
            if (x < w && y < h) rowOf(y)[x] = palColor(idx);
            ++x;
        };
        for (;;) {
            need(2);
            const uint8_t count = r.d[p], val = r.d[p + 1];
            p += 2;
            // Encoded run: RLE8 repeats one index, while RLE4 alternates the high and low nibble
            // of val. RLE4 with count 5 and val 0x12 gives 1, 2, 1, 2, 1.
            if (count > 0) {
                for (int i = 0; i < count; ++i) put(compression == 1 ? val : ((i & 1) ? val & 15 : val >> 4));
            } else if (val == 0) {
                x = 0, ++y;
            } else if (val == 1) {
                break;
            } else if (val == 2) {
                need(2);
                x += r.d[p], y += r.d[p + 1];
                p += 2;
            } else {
                // Absolute runs hold one index per byte (RLE8) or two per byte (RLE4) and are
                // padded to an even byte count. RLE4 with val 5 needs 3 bytes and advances p by 4.
                const qint64 bytesN = compression == 1 ? val : (val + 1) / 2;
                need(bytesN);
                for (int i = 0; i < val; ++i)
                    put(compression == 1 ? r.d[p + i] : ((i & 1) ? r.d[p + i / 2] & 15 : r.d[p + i / 2] >> 4));
                p += (bytesN + 1) & ~qint64(1);
            }
            // Ends decoding once the cursor has moved past the last row, even without an
            // end-of-picture escape.
            if (y > h) break;
        }
        return img;
    }

    // Rows are padded to a multiple of 4 bytes. For example, 3 pixels at 24 bits take 9 bytes with
    // stride 12, and 10 pixels at 1 bit take 2 bytes with stride 4. The last row only needs its
    // unpadded length, so a file missing its final padding is still accepted.
    const qint64 stride = ((w * bpp + 31) / 32) * 4;
    if (!r.Has(dataOffset, stride * (h - 1) + (w * bpp + 7) / 8)) throw EImageError("BMP: pixel data truncated");
    for (qint64 y = 0; y < h; ++y) {
        const uchar* s = r.d + dataOffset + y * stride;
        QRgb* o = rowOf(y);
        for (qint64 x = 0; x < w; ++x) {
            switch (bpp) {
                // 1-bit pixels are packed most significant bit first; 4-bit pixels put the high
                // nibble first.
                case 1: o[x] = palColor((s[x / 8] >> (7 - x % 8)) & 1); break;
                case 4: o[x] = palColor((x & 1) ? s[x / 2] & 15 : s[x / 2] >> 4); break;
                case 8: o[x] = palColor(s[x]); break;
                // 24-bit pixels are stored blue, green, red.
                case 24: o[x] = qRgb(s[x * 3 + 2], s[x * 3 + 1], s[x * 3]); break;
                case 16:
                case 32: {
                    // 16- and 32-bit values are read little-endian and split by the masks chosen
                    // above.
                    const uint32_t v = bpp == 16 ? uint32_t(s[x * 2] | s[x * 2 + 1] << 8)
                                                 : uint32_t(s[x * 4] | s[x * 4 + 1] << 8 | s[x * 4 + 2] << 16 | uint32_t(s[x * 4 + 3]) << 24);
                    o[x] = qRgba(Expand(v, masks[0]), Expand(v, masks[1]), Expand(v, masks[2]), alpha ? Expand(v, masks[3]) : 255);
                    break;
                }
            }
        }
    }
    return img;
}

// Writes a bottom-up file. Without alpha it uses 24 bits and a 40-byte header; with alpha it uses
// 32 bits and a 56-byte header carrying R, G, B and A masks under compression 3. The buffer starts
// zeroed, so row padding and header fields never set stay 0.
QByteArray EncodeBmp(const QImage& image) {
    if (image.isNull()) throw EImageError("BMP: empty picture");
    const bool alpha = image.hasAlphaChannel();
    const QImage img = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int bpp = alpha ? 32 : 24;
    // For example, width 5 at 24 bits is 15 bytes, padded to a stride of 16.
    const qint64 stride = ((qint64(img.width()) * bpp + 31) / 32) * 4;
    const qint64 dataSize = stride * img.height();
    const uint32_t hsize = alpha ? 56 : 40;
    QByteArray out(qsizetype(14 + hsize + dataSize), '\0');
    uchar* d = reinterpret_cast<uchar*>(out.data());
    auto put32 = [&](int o, uint32_t v) { d[o] = uchar(v), d[o + 1] = uchar(v >> 8), d[o + 2] = uchar(v >> 16), d[o + 3] = uchar(v >> 24); };
    auto put16 = [&](int o, uint16_t v) { d[o] = uchar(v), d[o + 1] = uchar(v >> 8); };
    d[0] = 'B', d[1] = 'M';
    put32(2, uint32_t(out.size()));
    put32(10, 14 + hsize);
    put32(14, hsize);
    put32(18, uint32_t(img.width()));
    // A positive height marks the rows as bottom-up, matching the row order written below.
    put32(22, uint32_t(img.height()));
    put16(26, 1);
    put16(28, uint16_t(bpp));
    put32(30, alpha ? 3 : 0);
    put32(34, uint32_t(dataSize));
    // 3780 pixels per metre is about 96 dots per inch on both axes.
    put32(38, 3780);
    put32(42, 3780);
    if (alpha) put32(54, 0xFF0000), put32(58, 0xFF00), put32(62, 0xFF), put32(66, 0xFF000000u);
    for (int y = 0; y < img.height(); ++y) {
        // Stored row y is image row height - 1 - y.
        const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(img.height() - 1 - y));
        uchar* o = d + 14 + hsize + y * stride;
        for (int x = 0; x < img.width(); ++x) {
            *o++ = uchar(qBlue(s[x]));
            *o++ = uchar(qGreen(s[x]));
            *o++ = uchar(qRed(s[x]));
            if (alpha) *o++ = uchar(qAlpha(s[x]));
        }
    }
    return out;
}

// Chooses the decoder from the content, not from a file name. Empty input always fails detection,
// so the empty-data message is only picked after that.
QImage DecodeImage(const QByteArray& bytes) {
    switch (DetectImageFormat(bytes)) {
        case TImageFormat::Png: return DecodePng(bytes);
        case TImageFormat::Jpeg: return DecodeJpeg(bytes);
        case TImageFormat::Bmp: return DecodeBmp(bytes);
        default: break;
    }
    if (bytes.isEmpty()) throw EImageError("The picture data is empty");
    throw EImageError("Unknown picture format (PNG, JPEG and BMP are supported)");
}

// PNG is written with the library's default compression; jpegQuality only matters for JPEG.
QByteArray EncodeImage(const QImage& image, TImageFormat format, int jpegQuality) {
    switch (format) {
        case TImageFormat::Png: return EncodePng(image);
        case TImageFormat::Jpeg: return EncodeJpeg(image, jpegQuality);
        case TImageFormat::Bmp: return EncodeBmp(image);
        default: break;
    }
    throw EImageError("Unknown picture format for saving");
}

// Encoding errors still throw EImageError. false covers only a failure to open, a short write or a
// failed flush.
bool SavePngFile(const QString& fileName, const QImage& image) {
    const QByteArray bytes = EncodePng(image);
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}
