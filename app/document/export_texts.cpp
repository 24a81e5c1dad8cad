/*
 * Builds file names, headings, messages and a mail compose address from an offer number and
 * catalogue texts. Nothing here is stored or sent: each function returns a new value, and the
 * compose address passes its parts through the form encoding before joining them.
 */
#include "export_texts.h"

#include "core/catalogue.h"

#include <QCryptographicHash>

namespace merivo {

namespace {

bool isLeftAsIs(char c) {
    // Bytes of a multi-byte UTF-8 character fail these ranges whether char is signed or not, so
    // they get escaped.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("-_.!~*'()").contains(c);
}

// The compose page of the web mail; the user is signed in there in the browser.
constexpr char composeAddress[] = "https://mail.google.com/mail/";

} // namespace

QString exportFileName(const QString& offerNumber, const QString& extension) {
    QString stem = QStringLiteral("ponuda_");
    for (qsizetype i = 0; i < offerNumber.size(); ++i) {
        const char32_t c = offerNumber.at(i).isHighSurrogate() && i + 1 < offerNumber.size()
                               ? QChar::surrogateToUcs4(offerNumber.at(i), offerNumber.at(i + 1))
                               : offerNumber.at(i).unicode();
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        if (QChar::category(c) != QChar::Other_Format)
            stem += c == U'/' ? QStringLiteral("_") : offerNumber.mid(i, width);
        // A surrogate pair fills two positions: the loop's own step passes the first, this one the
        // second.
        i += width - 1;
    }
    const QByteArray bytes = stem.toUtf8();
    if (bytes.size() > exportStemLimit) {
        // The hash covers the full stem before the cut, extension excluded.
        const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8);
        // Cut on a character's first byte, so that no character is split.
        qsizetype cut = exportStemLimit - 1 - hash.size();
        // With a limit of 200 and 8 hash digits the cut starts at 191. If a three-byte character
        // fills bytes 190 to 192, byte 191 is a continuation byte and the cut moves back to 190.
        // The stem then has 190 + 1 + 8 = 199 bytes.
        while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        // A pair of surrogates is one character of four bytes: the cut never splits it.
        stem = QString::fromUtf8(bytes.left(cut)) + QLatin1Char('-') + QString::fromLatin1(hash);
    }
    return stem + QLatin1Char('.') + extension;
}

QString offerHeading(const QString& offerNumber) {
    return text::trc("offerLabel").toUpper() + QLatin1Char(' ') + offerNumber;
}

QString emailBody(const QString& offerNumber) {
    return text::trc("offerLabel") + QLatin1Char(' ') + offerNumber + QStringLiteral(".\n\n") +
           text::trc("emailBodySaved");
}

QByteArray formEncode(const QString& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            encoded += '+';
        } else if (isLeftAsIs(c)) {
            encoded += c;
        } else {
            encoded += '%';
            // The unsigned byte keeps the shift from carrying a sign: 0xC4 gives "C" and then "4".
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0xF];
        }
    }
    return encoded;
}

QUrl emailComposeUrl(const QString& recipient, const QString& subject, const QString& body) {
    QByteArray address = QByteArray(composeAddress) + "?view=cm&fs=1";
    if (!recipient.isEmpty())
        address += "&to=" + formEncode(recipient);
    // An "&" inside the subject arrives here as %26, so it can't start another key.
    address += "&su=" + formEncode(subject) + "&body=" + formEncode(body);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString savedMessage(const char* key, const QString& fileName) {
    if (fileName.isEmpty())
        return text::trc(key);
    return text::trc(key) + QLatin1Char('\n') + fileName;
}

} // namespace merivo
