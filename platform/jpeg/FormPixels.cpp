#include "platform/jpeg/FormPixels.h"

#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "platform/gui/Forms.h"

namespace {
// 0xFFRRGGBB, the toolkit's own word, to our 0x00BBGGRR.
inline std::uint32_t FromToolkitWord(std::uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
}  // namespace

TBitmap FormPixels(const TForm& form, const TRect& area) {
    TBitmap bitmap(area.Width(), area.Height());
    if (bitmap.Empty()) return bitmap;
    {
        QImage image(reinterpret_cast<uchar*>(bitmap.Scanline(0)), bitmap.Width(), bitmap.Height(),
                     qsizetype{bitmap.Width()} * 4, QImage::Format_RGB32);
        // One device pixel per layer pixel, whatever the screen's scale. The
        // toolkit puts the top-left corner of what it renders at the offset,
        // so the part of the area that lies on the form goes where it lies in
        // the area; an area wholly beyond the form renders nothing (an empty
        // region would make the toolkit render the whole form).
        QWidget* widget = form.Widget();
        const QRegion onForm = QRegion(area.Left, area.Top, area.Width(), area.Height()) & widget->rect();
        if (!onForm.isEmpty())
            widget->render(&image, onForm.boundingRect().topLeft() - QPoint(area.Left, area.Top), onForm);
    }
    // The toolkit paints fastest in its own word, 0xFFRRGGBB (pictures in
    // that format are copied, not converted pixel by pixel); one pass turns
    // the words into ours afterwards. The rows lie end to end, and the main
    // part of the pass runs a multiple of eight pixels, so that GCC's -O2
    // turns it into vector instructions without an epilogue of its own.
    std::uint32_t* pixel = bitmap.Scanline(0);
    const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
    const std::size_t whole = count & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; ++i) pixel[i] = FromToolkitWord(pixel[i]);
    for (std::size_t i = whole; i < count; ++i) pixel[i] = FromToolkitWord(pixel[i]);
    return bitmap;
}
