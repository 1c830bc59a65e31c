// Pictures for the Qt backend, decoded at the size they are shown.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace orvak::qt {

// Reads a JPEG, GIF (its first frame) or BMP file straight at `box` (the reader's scaled read,
// so a large photo never sits in memory at full size), turned upright by its EXIF orientation
// and stretched to exactly box.width() x box.height(), proportions not kept. A null image when
// the file cannot be read or decoded, or when the box is empty.
QImage DecodePicture(const QString& path, QSize box);

}  // namespace orvak::qt
