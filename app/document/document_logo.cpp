#include "document_logo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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
    return file.readAll();
}

} // namespace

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

std::optional<QByteArray> loadLogoBytes(const CompanySettings& settings) {
    const QString data = settings.logoData.trimmed();
    if (!data.isEmpty())
        return decodeBase64(data);
    const QString path = settings.logoPath.trimmed();
    if (!path.isEmpty() && QFileInfo::exists(path))
        return readFile(path);
    QByteArray icon = appIconBytes();
    if (icon.isEmpty())
        return std::nullopt;
    return icon;
}

QImage previewLogo(const CompanySettings& settings) {
    const QString data = settings.logoData.trimmed();
    if (!data.isEmpty()) {
        if (const auto bytes = decodeBase64(data)) {
            // Bytes that are no image show the icon as well: the screen has no error of its own.
            QImage image = QImage::fromData(*bytes);
            if (!image.isNull())
                return image;
        }
    }
    return QImage::fromData(appIconBytes());
}

} // namespace merivo
