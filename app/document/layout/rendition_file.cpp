/*
 * Packs a decoded photo and the key it was made for into one run of bytes, and turns such bytes
 * back into an image. The bytes are the magic, a header, zero padding, the raw pixel rows and a
 * checksum over all of that. Writing returns an empty array for an image that could not be
 * restored faithfully. Reading tests in a fixed order, checksum, header, then key and sizes,
 * before it builds an image straight on the bytes, and whatever fails a test gives nothing.
 */
#include "rendition_file.h"

#include "decode_ahead.h"

#include "core/data_file.h"

#include <QColorSpace>
#include <QDataStream>
#include <QPixelFormat>
#include <QtEndian>

#include <zlib.h>

#include <cmath>

namespace merivo::layout {

namespace {

constexpr QByteArrayView magic = "MERIVO-PHOTO";
// Raised whenever the layout below changes: a file of another layout is then a miss.
constexpr int layoutVersion = 1;
constexpr qsizetype checksumSize = 4;
// The pixel rows start at a multiple of this from the file's start: read into memory as they lie,
// they make the picture's lines without being copied (Qt wants its lines aligned to 32 bits).
constexpr qsizetype pixelAlignment = 16;
// The header's texts: the path, the colour profile and the image's own texts.
constexpr qint64 headerAllowance = 4 * bytesPerMegabyte;
// The widest pixels Qt has (four floats).
constexpr qint64 largestBytesPerPixel = 16;

quint32 checksum(QByteArrayView bytes) {
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), std::size_t(bytes.size())));
}

// Formats whose pixels say everything: no colour table to keep beside them.
bool keepable(QImage::Format format) {
    // Leaves out the invalid, one-bit and indexed formats, which come first in Qt's enum. It also
    // guards a number read from a file, so it must run before that number is used as a format.
    return format > QImage::Format_Indexed8 && format < QImage::NImageFormats;
}

// The bytes per line Qt gives an image of this width and format (lines padded to 32 bits).
qint64 bytesPerLineOf(qint32 width, QImage::Format format) {
    const qint64 bits = qint64{width} * QImage::toPixelFormat(format).bitsPerPixel();
    // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16 bytes.
    return (bits + 31) / 32 * 4;
}

QDataStream& operator<<(QDataStream& stream, const FileIdentity& identity) {
    return stream << identity.device << identity.inode << identity.size << identity.modifiedNs << identity.changedNs;
}

QDataStream& operator>>(QDataStream& stream, FileIdentity& identity) {
    return stream >> identity.device >> identity.inode >> identity.size >> identity.modifiedNs >> identity.changedNs;
}

// The two stream operators below must handle these fields in the same order. The decoder string
// stays first, so that a file of another layout still shows its different decoder there.
struct Header {
    QByteArray decoder;
    QString sourcePath;
    FileIdentity source;
    QSizeF box;
    double pixelsPerUnit = 0;
    QSizeF shownSize;
    qint32 width = 0;
    qint32 height = 0;
    qint32 format = 0;
    qint32 bytesPerLine = 0;
    qint32 dotsPerMeterX = 0;
    qint32 dotsPerMeterY = 0;
    QByteArray colourProfile;
    QStringList texts; // key, value, key, value …
};

QDataStream& operator<<(QDataStream& stream, const Header& h) {
    return stream << h.decoder << h.sourcePath << h.source << h.box << h.pixelsPerUnit << h.shownSize << h.width
                  << h.height << h.format << h.bytesPerLine << h.dotsPerMeterX << h.dotsPerMeterY << h.colourProfile
                  << h.texts;
}

QDataStream& operator>>(QDataStream& stream, Header& h) {
    return stream >> h.decoder >> h.sourcePath >> h.source >> h.box >> h.pixelsPerUnit >> h.shownSize >> h.width >>
           h.height >> h.format >> h.bytesPerLine >> h.dotsPerMeterX >> h.dotsPerMeterY >> h.colourProfile >> h.texts;
}

void prepare(QDataStream& stream) {
    // Writer and reader both pass through here: a setting changed for one side only would make the
    // header unreadable.
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// The header describes a picture of this key, of the size the photo is decoded to for its box,
// whose pixel rows are exactly `pixelBytes` long.
bool fits(const Header& header, const RenditionKey& key, qint64 pixelBytes) {
    if (header.decoder != key.decoder || header.sourcePath != key.sourcePath || !(header.source == key.source) ||
        header.box != key.box || header.pixelsPerUnit != key.pixelsPerUnit)
        return false;
    const QSizeF shown = header.shownSize;
    // Phrased as a negated "all good" so that NaN, for which every comparison is false, is refused
    // too.
    if (!(shown.width() >= 1 && shown.height() >= 1 && std::isfinite(shown.width()) && std::isfinite(shown.height())))
        return false;
    // The pixel size is worked out again from the shown size and the key's box, so the stored
    // width and height are never taken on their word.
    const std::optional<QSize> decoded = scaledDownSize(shown, key.box, key.pixelsPerUnit);
    if (!decoded || *decoded != QSize(header.width, header.height))
        return false;
    const auto format = QImage::Format(header.format);
    return keepable(format) && header.bytesPerLine == bytesPerLineOf(header.width, format) &&
           pixelBytes == qint64{header.bytesPerLine} * header.height;
}

} // namespace

QByteArray RenditionKey::currentDecoder() {
    // qVersion() names the Qt loaded at run time, so a key made under another Qt has a different
    // decoder string and does not match.
    return QByteArray::number(layoutVersion) + "/Qt " + qVersion();
}

QByteArray encodeRendition(const RenditionKey& key, const Rendition& rendition) {
    const QImage& image = rendition.image;
    // Rows with any other stride would be refused by fits() on reading, so such an image is not
    // written at all.
    if (image.isNull() || !keepable(image.format()) ||
        image.bytesPerLine() != bytesPerLineOf(image.width(), image.format()))
        return {};
    Header header{key.decoder,
                  key.sourcePath,
                  key.source,
                  key.box,
                  key.pixelsPerUnit,
                  rendition.shownSize,
                  image.width(),
                  image.height(),
                  image.format(),
                  qint32(image.bytesPerLine()),
                  image.dotsPerMeterX(),
                  image.dotsPerMeterY(),
                  {},
                  {}};
    if (image.colorSpace().isValid()) {
        header.colourProfile = image.colorSpace().iccProfile();
        // A valid colour space without a profile to store would be lost on reading and the colours
        // would shift.
        if (header.colourProfile.isEmpty())
            return {};
    }
    for (const QString& textKey : image.textKeys())
        header.texts << textKey << image.text(textKey);

    QByteArray bytes;
    bytes.reserve(magic.size() + 1024 + image.sizeInBytes() + checksumSize);
    bytes += magic;
    {
        // Append puts the header after the magic. The block ends the stream before more is added
        // to the array behind it.
        QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        prepare(stream);
        stream << header;
    }
    // A header ending at 350 gets 2 zeros, to 352; one ending at 352 gets none, thanks to the
    // outer remainder.
    bytes.append((pixelAlignment - bytes.size() % pixelAlignment) % pixelAlignment, '\0');
    bytes.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    char sum[checksumSize];
    qToLittleEndian(checksum(bytes), sum);
    bytes.append(sum, checksumSize);
    return bytes;
}

std::optional<Rendition> decodeRendition(QByteArray bytes, const RenditionKey& key) {
    if (bytes.size() < magic.size() + checksumSize || !bytes.startsWith(magic))
        return std::nullopt;
    const QByteArrayView content = QByteArrayView(bytes).chopped(checksumSize);
    if (checksum(content) != qFromLittleEndian<quint32>(bytes.constData() + content.size()))
        return std::nullopt;

    QDataStream stream(QByteArray::fromRawData(content.data(), content.size()));
    prepare(stream);
    stream.skipRawData(int(magic.size()));
    Header header;
    stream >> header;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    const qint64 headerEnd = stream.device()->pos();
    // Repeats the writer's rounding: 350 gives 352. The position counts from the start of the
    // file, magic included.
    const qint64 pixelStart = (headerEnd + pixelAlignment - 1) / pixelAlignment * pixelAlignment;
    // The first test keeps the pixel length passed to fits() from being negative.
    if (pixelStart > content.size() || !fits(header, key, content.size() - pixelStart))
        return std::nullopt;
    QColorSpace colourSpace;
    if (!header.colourProfile.isEmpty()) {
        colourSpace = QColorSpace::fromIccProfile(header.colourProfile);
        if (!colourSpace.isValid())
            return std::nullopt;
    }
    // The loop at the end reads texts in pairs and would run past an odd list.
    if (header.texts.size() % 2 != 0)
        return std::nullopt;

    // The picture's lines are the bytes as read: the image owns them from here on.
    auto* owned = new QByteArray(std::move(bytes));
    // Taken from the array at its final place on the heap: data() may detach shared bytes, which
    // would leave an earlier pointer aimed at the wrong copy.
    uchar* pixels = reinterpret_cast<uchar*>(owned->data()) + pixelStart;
    const auto release = [](void* bytes) { delete static_cast<QByteArray*>(bytes); };
    if (reinterpret_cast<quintptr>(pixels) % 4 != 0) {
        release(owned);
        return std::nullopt;
    }
    QImage image(pixels, header.width, header.height, header.bytesPerLine, QImage::Format(header.format), release,
                 owned);
    // A null image has not taken over the array, so it is freed by hand here; otherwise the image
    // calls release when its last copy goes.
    if (image.isNull()) {
        release(owned);
        return std::nullopt;
    }
    image.setDotsPerMeterX(header.dotsPerMeterX);
    image.setDotsPerMeterY(header.dotsPerMeterY);
    if (colourSpace.isValid())
        image.setColorSpace(colourSpace);
    for (qsizetype i = 0; i < header.texts.size(); i += 2)
        image.setText(header.texts[i], header.texts[i + 1]);
    return Rendition{std::move(image), header.shownSize};
}

qint64 largestRenditionFile(const RenditionKey& key) {
    const auto side = [&](qreal length) {
        // Rounds up and adds one pixel of slack; a negative length counts as 0. A box of 200 by
        // 100 at 2 pixels per unit allows 401 × 201 pixels, 1,289,616 bytes at 16 each, plus the
        // header allowance.
        return qint64(std::ceil(std::max<qreal>(length, 0) * key.pixelsPerUnit)) + 1;
    };
    return std::min(dataFileSizeLimit,
                    headerAllowance + side(key.box.width()) * side(key.box.height()) * largestBytesPerPixel);
}

} // namespace merivo::layout
