// JPEG through libjpeg-turbo: quality 92 with full-resolution chroma, so coloured edges stay sharp.
#include "ImageWriters.h"

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace wux {

namespace {

// Plain data for the function that holds the jump buffer (see runJpegJob).
struct JpegJob
{
    jpeg_error_mgr errors {};
    jpeg_compress_struct info {};
    std::jmp_buf jump {};
    const uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
    int quality = jpegQuality;
    unsigned dotsPerInch = 72;
    unsigned char* out = nullptr; // malloc'ed by libjpeg
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

void jpegError(j_common_ptr info)
{
    // errors is the first member, so the error manager's address is the job's.
    auto* job = reinterpret_cast<JpegJob*>(info->err);
    (*info->err->format_message)(info, job->message);
    std::longjmp(job->jump, 1);
}

void jpegMessage(j_common_ptr)
{
}

bool runJpegJob(JpegJob& job)
{
    // The compressor lives in the job, not on this stack, so it is still intact after the jump.
    jpeg_compress_struct& info = job.info;
    info.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = jpegError;
    job.errors.output_message = jpegMessage;
    if (setjmp(job.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job.out, &job.outSize);
    info.image_width = JDIMENSION(job.width);
    info.image_height = JDIMENSION(job.height);
    info.input_components = 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    info.in_color_space = JCS_EXT_BGRX; // QImage::Format_RGB32 in memory
#else
    info.in_color_space = JCS_EXT_XRGB;
#endif
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, job.quality, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.optimize_coding = TRUE;
    info.write_JFIF_header = TRUE;
    info.density_unit = 1; // dots per inch
    info.X_density = UINT16(job.dotsPerInch);
    info.Y_density = UINT16(job.dotsPerInch);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job.bits + qsizetype(info.next_scanline) * job.bytesPerLine);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

EncodedImage jpegData(const QImage& image, const ImageWriteSettings& settings)
{
    if (image.isNull())
        return EncodedImage::failure(writerText("There is no image to write."));
    if (image.width() > JPEG_MAX_DIMENSION || image.height() > JPEG_MAX_DIMENSION)
        return EncodedImage::failure(writerText("The image is too large for JPEG."));
    // JPEG has no alpha channel: the exported bitmaps are opaque, and RGB32 drops what is left.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    JpegJob job;
    job.bits = rgb.constBits();
    job.bytesPerLine = rgb.bytesPerLine();
    job.width = rgb.width();
    job.height = rgb.height();
    // JFIF holds whole dots per inch in 16 bits.
    job.dotsPerInch = unsigned(std::clamp(std::lround(settings.dotsPerMeter() * 0.0254), 1l, 65535l));
    const bool written = runJpegJob(job);
    EncodedImage encoded = written && job.out && job.outSize > 0
        ? EncodedImage {QByteArray(reinterpret_cast<const char*>(job.out), qsizetype(job.outSize)), QString()}
        : EncodedImage::failure(
              writerText("The image could not be encoded as JPEG: %1").arg(QString::fromLocal8Bit(job.message)));
    std::free(job.out);
    return encoded;
}

} // namespace wux
