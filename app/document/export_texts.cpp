#include "export_texts.h"

#include "core/catalogue.h"

namespace merivo {

namespace {

bool isLeftAsIs(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("-_.!~*'()").contains(c);
}

// The compose page of the web mail; the user is signed in there in the browser.
constexpr char composeAddress[] = "https://mail.google.com/mail/";

} // namespace

QString exportFileName(const QString& offerNumber, const QString& extension) {
    QString number = offerNumber;
    number.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("ponuda_") + number + QLatin1Char('.') + extension;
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
    address += "&su=" + formEncode(subject) + "&body=" + formEncode(body);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString savedMessage(const char* key, const QString& fileName) {
    if (fileName.isEmpty())
        return text::trc(key);
    return text::trc(key) + QLatin1Char('\n') + fileName;
}

} // namespace merivo
