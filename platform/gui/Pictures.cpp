/*
 * Reads picture files with the reader their suffix names and turns the result into Qt icons or
 * class-library bitmaps.
 */
#include "platform/gui/Pictures.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include "platform/gui/QtColors.h"
#include "platform/gui/QtPictures.h"

QImage ReadPictureFile(const QString& path) {
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    // Only the suffix's handler is tried, so a file whose suffix does not match its content reads
    // as a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon PictureIcon(const QString& path) {
    const QImage image = ReadPictureFile(path);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

TBitmap LoadPictureResource(const AnsiString& resource, TColor background) {
    TBitmap bmp;
    const QImage img = ReadPictureFile(QString::fromStdString(resource));
    if (!img.isNull()) FromQImage(img, bmp, background);
    return bmp;
}
