// Pictures for the Qt backend, decoded at the size they are shown.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/qt/media/unique_fd.h"

class QIODevice;

namespace orvak::qt {

// Sets Qt's readers' own limit on an image that they allocate to the decode budget
// (picture_header.h), so that both say the same. Once per process, before any decode. (How the
// allocator keeps and gives back the memory of the decodes, so that a long show holds what its
// first pass held, is set as the program starts: picture_decoder.cpp.)
void LimitReaderAllocations();

// The picture file named by the bytes of `path`, open for its decode at `box` device pixels,
// with the most memory that decode takes, from its header (read where it lies, however far into
// the file); an empty `file` when it cannot be opened as a regular file or its header is refused
// (not a JPEG, GIF or BMP, cut before its header is whole, or a decode over the memory budget).
struct AdmittedPicture {
    UniqueFd file;
    std::uint64_t bytes = 0;
};
AdmittedPicture AdmitPicture(std::string_view path, QSize box);

// The most memory the decode of the open `file` at `box` takes, from its header (read where it
// lies); nothing when the header is refused, as AdmitPicture refuses it.
std::optional<std::uint64_t> PictureCost(const UniqueFd& file, QSize box);

// Reads a JPEG, GIF (its first frame) or BMP picture from `device` (open for reading, at any
// position; it is read from its start) straight at `box` (the reader's scaled read, so a large
// photo never sits in memory at full size), turned upright by its EXIF orientation and
// stretched to exactly box.width() x box.height(), proportions not kept. Any bytes at all may
// come: a picture that AdmitPicture refuses, a JPEG of more scans than an encoder makes
// (picture::TooManyScans), a GIF whose frames together are over the budget
// (picture::GifFramesOverBudget), a damaged or cut file, give a null image, and an RLE bitmap is
// drawn by picture::DrawRleBitmap, never by Qt's reader. Null also for an empty box. Safe on any
// thread; straight through on a thread of Qt's global pool, where the picture loader's decodes
// run (QtPictureRunner), where from any other Qt spreads the scaling over the pool's threads.
QImage DecodePicture(QIODevice& device, QSize box);

// The same for a file named by the bytes of its path (not necessarily UTF-8).
QImage DecodePicture(std::string_view path, QSize box);

}  // namespace orvak::qt
