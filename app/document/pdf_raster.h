#pragma once

#include <QByteArray>
#include <QImage>

namespace merivo {

// Renders page `pageIndex` (from 0) of a PDF at `dpi` dots per inch, composited on white: the
// renderer leaves the page background transparent, which a JPEG would turn black. An A4 page at
// 150 dpi comes out at 1240 × 1754 pixels. Throws merivo::Error when the PDF cannot be read or
// has no such page.
QImage renderPdfPage(const QByteArray& pdf, int pageIndex, qreal dpi);

// The page rendered as above and encoded as JPEG at `quality` (0-100). Throws merivo::Error.
QByteArray renderPdfPageAsJpeg(const QByteArray& pdf, int pageIndex, qreal dpi, int quality);

} // namespace merivo
