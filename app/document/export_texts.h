#pragma once

#include <QString>
#include <QUrl>

// The names and texts the exports hand to the outside: file names, the print job's name, and the
// web mail compose address with its subject and text.
namespace merivo {

// "ponuda_" + the offer number with every "/" made "_" + "." + extension: 01/03.24 gives
// ponuda_01_03.24.pdf. Format characters (Unicode's Cf: the bidirectional overrides and isolates
// that could make "ponuda_…fdp.exe" read backwards, zero-width marks) are left out. A name longer
// than exportStemLimit bytes of UTF-8 before the extension, which some file systems cannot hold,
// is cut there and ends in "-" and 8 hex digits of a hash of the whole name, so that offers whose
// numbers differ only past the cut still get names of their own. Other characters stay; the
// savers make the name safe for the disk.
constexpr qsizetype exportStemLimit = 200;
QString exportFileName(const QString& offerNumber, const QString& extension);

// The print job's name and the e-mail's subject: "OFFER 01/03.24" in the interface language.
QString offerHeading(const QString& offerNumber);

// The e-mail's text: "Offer 01/03.24." and a line that the PDF is in the Downloads folder.
QString emailBody(const QString& offerNumber);

// `text` encoded as a form query value: UTF-8, a space as "+", and every byte other than ASCII
// letters, digits and - _ . ! ~ * ' ( ) as %XX.
QByteArray formEncode(const QString& text);

// The web mail compose page with the recipient (key to, left out when empty), the subject and the
// text filled in (keys view, fs, to, su, body).
QUrl emailComposeUrl(const QString& recipient, const QString& subject, const QString& body);

// A message that something was saved, naming the file the user will look for: the catalogue text of
// `key`, and the file's name on a line of its own.
QString savedMessage(const char* key, const QString& fileName);

} // namespace merivo
