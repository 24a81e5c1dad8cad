#include "logo_file.h"

#include "core/errors.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace merivo::settings {

// These logo messages are fixed Croatian texts in every interface language.
QString logoErrorPrefix() {
    return QStringLiteral("Greška pri učitavanju logotipa: ");
}
QString logoLoadedMessage() {
    return QStringLiteral("Logo firme je uspješno učitan.");
}

namespace {

void requireDecodableImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoding in full is what the document will do; the decoded image itself is not kept.
    if (reader.read().isNull())
        throw Error(reader.errorString());
}

} // namespace

QString readLogoFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    if (bytes.isEmpty())
        throw Error(QStringLiteral("Odabrani logo je prazan."));
    requireDecodableImage(bytes);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace merivo::settings
