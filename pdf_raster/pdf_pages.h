#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QBuffer;
class QPdfDocument;

namespace merivo::raster {

// A PDF opened once to draw its pages as pictures: a print job or an export reads the file once,
// however many pages it draws. Use it on one thread at a time.
class PdfPages {
public:
    explicit PdfPages(QByteArray pdf);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // The number of pages; 0 when the bytes are not a readable PDF.
    int pageCount() const { return m_pageCount; }

    // Page `index` (from 0) at `dpi` dots per inch, composited on white: the renderer leaves the
    // paper transparent, which a JPEG would turn black. An A4 page at 150 dpi comes out at
    // 1240 × 1754 pixels. Null when the PDF is unreadable, has no such page or the page could not
    // be drawn; `whyNot`, when given, then says which in a sentence.
    QImage render(int index, qreal dpi, QString* whyNot = nullptr) const;

private:
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer; // the document reads its pages from here while it lives
    std::unique_ptr<QPdfDocument> m_document;
    int m_pageCount = 0;
};

} // namespace merivo::raster
