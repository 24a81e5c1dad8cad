#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace merivo::raster {

// The JPEG export of a document page, the same in the program and in the command-line tool.
inline constexpr qreal jpegDpi = 150;
inline constexpr int jpegQuality = 95;

// `image` as JPEG bytes at jpegQuality, on white where it is transparent (a JPEG has no
// transparency and shows it black). Empty when it could not be encoded; `whyNot` then says why.
QByteArray encodeJpeg(const QImage& image, QString* whyNot = nullptr);

// Page `index` (from 0) of a PDF as the JPEG export makes it: jpegDpi, on white, jpegQuality.
// Empty when the page could not be drawn or encoded; `whyNot` then says why.
QByteArray pageAsJpeg(const QByteArray& pdf, int index, QString* whyNot = nullptr);

} // namespace merivo::raster
