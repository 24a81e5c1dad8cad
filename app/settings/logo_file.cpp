#include "logo_file.h"

#include "core/catalogue.h"
#include "core/data_file.h"
#include "core/errors.h"

#include <QBuffer>
#include <QImageReader>

namespace merivo::settings {

QString logoErrorPrefix() {
    return text::trc("logoLoadError") + QStringLiteral(": ");
}
QString logoLoadedMessage() {
    return text::trc("logoLoaded");
}

namespace {

void requireDecodableImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoding in full is what the document will do; the decoded image itself is not kept.
    // Qt's own reason ("Unsupported image format") is in English only; the user gets one in their language.
    if (reader.read().isNull())
        throw Error(text::trc("logoNotImage"));
}

} // namespace

QString readLogoFile(const QString& path) {
    // A picked device or FIFO would never end, and no logo is near the size limit.
    const DataFile file = readDataFile(path);
    if (!file.bytes)
        throw Error(file.refusalIn(currentAppLanguage));
    const QByteArray& bytes = *file.bytes;
    if (bytes.isEmpty())
        throw Error(text::trc("logoEmpty"));
    requireDecodableImage(bytes);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace merivo::settings
