/*
 * Holds a picture both as pixels and as its encoded JPEG bytes. Assigning new pixels empties the
 * bytes, and saving encodes only while they are empty, using the stored quality.
 */
#include "platform/jpeg/JPEG.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/core/SysUtils.h"
#include "platform/jpeg/JpegEncoder.h"

// Out-of-range values are clamped, so 0 becomes 1 and 150 becomes 100.
void TJPEGImage::SetCompressionQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

void TJPEGImage::Assign(const TBitmap& bitmap) {
    pixels_.Assign(bitmap);
    // Emptying the bytes makes the next save encode the new pixels.
    data_.clear();
}

void TJPEGImage::Assign(TBitmap&& bitmap) {
    pixels_ = std::move(bitmap);
    data_.clear();
}

void TJPEGImage::Compress() {
    if (pixels_.Empty()) throw EInvalidGraphic("Cannot compress an empty picture");
    data_ = EncodeJpeg(pixels_.Scanline(0), pixels_.Width(), pixels_.Height(), quality_);
}

void TJPEGImage::SaveToFile(const AnsiString& fileName) {
    if (data_.empty()) Compress();
    // The unique_ptr closes the file if an exception leaves before the explicit close.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "wb"), std::fclose);
    if (!file) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName, std::strerror(errno)));
    const bool written = std::fwrite(data_.data(), 1, data_.size(), file.get()) == data_.size();
    // release() hands the file to fclose so the deleter does not close it a second time; checking
    // fclose also catches write errors that only show when the buffer is flushed.
    if (std::fclose(file.release()) != 0 || !written) throw EWriteError("Stream write error");
}
