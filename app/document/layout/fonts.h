#pragma once

#include "core/app_language.h"

#include <QByteArray>
#include <QFont>

#include <array>

class QPaintDevice;

namespace merivo::layout {

// One of the document's font faces as the font file compiled into the program: the bytes are read
// where the program holds them, without a copy. `file` is empty when the face is missing.
struct DocumentFace {
    const char* resource;
    QByteArray file;
};

// The document's faces: Liberation Sans regular, then bold.
std::array<DocumentFace, 2> documentFaces();

// Loads the document's font faces (regular and bold) from the program's resources into Qt's font
// database, once per process. Throws merivo::Error, worded in `language`, when a face is missing or
// unreadable.
void loadDocumentFonts(AppLanguage language = AppLanguage::en);

// The document font at `size` layout units. Hinting is off so that advances are the font's own,
// scaled: the same on the 72-dpi measuring device, on a PDF and on a zoomed screen.
QFont documentFont(qreal size, bool bold);

// The device text is measured and shaped on: 72 dpi, so that one font point is one layout unit.
QPaintDevice* measuringDevice();

} // namespace merivo::layout
