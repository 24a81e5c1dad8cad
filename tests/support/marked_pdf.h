#pragma once

// PDFs whose pages can be told apart in a picture of them: page n carries a large square of
// markedPageColours[n] in its middle.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace merivo::test {

inline const QColor markedPageColours[] = {Qt::red, Qt::blue, Qt::green};

// An A4 PDF of `pages` pages (at most 3); the paper is left unpainted, which renderers give as
// transparent.
inline QByteArray markedPdf(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRectF(150, 300, 300, 240), markedPageColours[page]);
    }
    painter.end();
    return bytes;
}

// Which page's colour fills the middle of a picture of a page (-1: none).
inline int pageMarkOf(const QImage& picture) {
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    for (int n = 0; n < 3; ++n) {
        const QColor mark = markedPageColours[n];
        if (qAbs(middle.red() - mark.red()) + qAbs(middle.green() - mark.green()) + qAbs(middle.blue() - mark.blue()) <
            60)
            return n;
    }
    return -1;
}

} // namespace merivo::test
