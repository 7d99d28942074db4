#pragma once
// Layer-internal: the program's picture files as Qt images and icons.
#include <QIcon>
#include <QImage>
#include <QString>

// The picture file at `path` (e.g. ":/pictures/lock.png"), read by the
// handler its suffix names; null when it cannot be read. Qt's own loading
// (QImage or QIcon from a file name) first asks every image plugin whether
// it knows the content, which loads them all, and libjpeg with them, at
// start-up.
QImage ReadPictureFile(const QString& path);

// The same picture as an icon of the picture's own size.
QIcon PictureIcon(const QString& path);
