#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

// Reads PDFs back the way a user's viewer and phone see them: with the poppler tools and zbarimg.
namespace merivo::test {

// Standard output of `program arguments...`; fails the calling test when the tool fails.
QString runTool(const QString& program, const QStringList& arguments);

// `pdftotext -layout` of pages first..last (1-based; 0 means up to the end).
QString pdfText(const QByteArray& pdf, int firstPage = 1, int lastPage = 0);
// `pdftotext -raw` of one page: the texts in the order they were drawn, with the spaces between
// words however small (the layout mode drops the ones of small type).
QString pdfRawText(const QByteArray& pdf, int page);
// `pdfinfo`, `pdffonts` and `pdfimages -list` output.
QString pdfInfo(const QByteArray& pdf);
QString pdfFonts(const QByteArray& pdf);
QString pdfImages(const QByteArray& pdf);
// `pdfinfo -meta`: the document's XMP packet.
QString pdfXmp(const QByteArray& pdf);
// The words of one page with their boxes in points from the page's top left (`pdftotext -bbox`).
struct PlacedWord {
    QString text;
    QRectF box;
};
std::vector<PlacedWord> pdfWords(const QByteArray& pdf, int page);
// One page rendered at `dpi` by pdftoppm.
QImage pdfPageImage(const QByteArray& pdf, int page, int dpi);
// The number of pages pdfinfo reports.
int pdfPageCount(const QByteArray& pdf);
// The QR payloads zbarimg finds on page 1 rendered at 150 dpi.
QString qrPayloadOfFirstPage(const QByteArray& pdf);
QString qrPayloadOfPage(const QByteArray& pdf, int page);

// True when the texts appear in `text` in the given order.
bool inOrder(const QString& text, const QStringList& texts);

} // namespace merivo::test

// Lets GoogleTest print texts in its failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
