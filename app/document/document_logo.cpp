/*
 * Picks the company's logo twice over: as raw bytes for the printed document and as a decoded
 * image for the screen. Both paths trim the settings' Base64 data first and can end at the
 * program's icon, but the document path reports a reason where the screen path quietly shows the
 * icon.
 */
#include "document_logo.h"

#include "layout/image_format.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QStringList>

namespace merivo {

namespace {

std::optional<QByteArray> decodeBase64(const QString& text) {
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt; // a letter outside Latin-1 became "?", which is no Base64 either
    return *decoded;
}

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A read that fails after opening also gives an empty array, so callers that need content must
    // test for emptiness as well.
    return file.readAll();
}

} // namespace

QImage decodeImageBytes(const QByteArray& bytes) {
    QBuffer buffer;
    // The data has to be set before opening, because an open buffer refuses new data. The buffer
    // is declared ahead of the reader, which keeps a pointer to it.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    layout::useDecoderNamedBy(reader, bytes);
    return reader.read();
}

QByteArray appIconBytes() {
    // Compiled into the program; the copy in the data folder serves a build without resources.
    const QStringList places{QStringLiteral(":/assets/icon/merivo_icon.png"),
                             QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/data/assets/icon/merivo_icon.png")};
    for (const QString& path : places) {
        if (auto bytes = readFile(path); bytes && !bytes->isEmpty())
            return *bytes;
    }
    return {};
}

DataFile loadLogoBytes(const CompanySettings& settings) {
    const QString data = settings.logoData.trimmed();
    if (!data.isEmpty()) {
        std::optional<QByteArray> decoded = decodeBase64(data);
        if (!decoded)
            return {std::nullopt, QStringLiteral("the logo data is not valid Base64")};
        return {std::move(decoded), {}};
    }
    if (const QString path = settings.logoPath.trimmed(); !path.isEmpty()) {
        DataFile file = readDataFile(path);
        // Only a missing file falls through to the icon. The two-argument arg() below fills both
        // places in one pass, so a path that itself contains "%2" stays intact.
        if (!file.missing) {
            if (!file.bytes)
                file.refusal = QStringLiteral("the logo file %1 is %2").arg(path, file.refusal);
            return file;
        }
    }
    QByteArray icon = appIconBytes();
    if (icon.isEmpty())
        return {std::nullopt, QStringLiteral("the program's icon could not be read")};
    return {std::move(icon), {}};
}

QImage previewLogo(const CompanySettings& settings) {
    const QString data = settings.logoData.trimmed();
    if (!data.isEmpty()) {
        if (const auto bytes = decodeBase64(data)) {
            // Bytes that are no image show the icon as well: the screen has no error of its own.
            QImage image = decodeImageBytes(*bytes);
            if (!image.isNull())
                return image;
        }
    }
    return decodeImageBytes(appIconBytes());
}

} // namespace merivo
