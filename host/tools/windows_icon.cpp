// Builds tavrel's Windows icon from the application's PNG icon: 256 × 256 at 32 bits per pixel
// (stored as PNG, as Windows expects for that size) and 48, 32 and 16 pixels at 4, 8 and 32 bits per
// pixel (stored as bitmaps with a transparency mask).
//
// usage: merivo_windows_icon <icon.png> <out.ico>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

struct IconImage {
    int size;
    int bitsPerPixel;
};

// The directory loop in main looks sizes and depths up here by index, so the finished images must
// stay in this order, one for each entry.
constexpr IconImage iconImages[] = {
    {256, 32}, {48, 4}, {48, 8}, {48, 32}, {32, 4}, {32, 8}, {32, 32}, {16, 4}, {16, 8}, {16, 32},
};

// Icon files are little-endian; converting first gives the same bytes on any host.
void putU16(QByteArray& out, quint16 value) {
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

void putU32(QByteArray& out, quint32 value) {
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The 16 colours every 4-bit Windows icon uses.
QList<QRgb> windowsPalette16() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Bitmap rows are padded to whole 32-bit units. A 48-pixel row at 4 bits is 192 bits, so 6 units
// or 24 bytes; its mask row is 48 bits, so 2 units or 8 bytes.
int rowBytes(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// A bitmap icon image: header, palette, colour rows and the 1-bit mask, both bottom-up.
QByteArray bitmapImage(const QImage& argb, int bitsPerPixel) {
    const int size = argb.width();
    // Palette matching sees colour alone; the alpha is read from argb further down, for the index
    // choice and for the mask.
    QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
    QImage indexed;
    QList<QRgb> palette;
    if (bitsPerPixel < 32) {
        // 4-bit images are matched to the fixed palette, while for 8 bits Qt picks the colours
        // itself.
        indexed = bitsPerPixel == 4 ? opaque.convertToFormat(QImage::Format_Indexed8, windowsPalette16())
                                    : opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        palette = indexed.colorTable();
        // Qt's table may be shorter than the depth allows. Black entries fill it up to 16 or 256,
        // so the palette has its full size for the depth.
        palette.resize(1 << bitsPerPixel, qRgb(0, 0, 0));
    }
    const int colourRow = rowBytes(size, bitsPerPixel);
    const int maskRow = rowBytes(size, 1);

    QByteArray out;
    // Size of the bitmap header itself, in bytes; the eleven fields up to the palette add up to
    // it.
    putU32(out, 40);
    putU32(out, static_cast<quint32>(size));
    putU32(out, static_cast<quint32>(size * 2)); // colour rows and mask rows
    putU16(out, 1);
    putU16(out, static_cast<quint16>(bitsPerPixel));
    putU32(out, 0); // uncompressed
    // For 48 pixels at 4 bits this is (24 + 8) * 48 = 1536 bytes.
    putU32(out, static_cast<quint32>((colourRow + maskRow) * size));
    putU32(out, 0);
    putU32(out, 0);
    // At 32 bits the palette is empty, so this writes 0 and no colour table follows.
    putU32(out, static_cast<quint32>(palette.size()));
    putU32(out, 0);
    // Entries are stored as blue, green, red and a zero byte, not in QRgb's order.
    for (QRgb colour : palette) {
        out.append(static_cast<char>(qBlue(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qRed(colour)));
        out.append('\0');
    }
    for (int y = size - 1; y >= 0; --y) {
        // Starting from zeros clears the padding bytes and lets the 4-bit case OR two pixels into
        // one byte.
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (bitsPerPixel == 32) {
                const qsizetype at = qsizetype{x} * 4;
                row[at] = static_cast<char>(qBlue(pixel));
                row[at + 1] = static_cast<char>(qGreen(pixel));
                row[at + 2] = static_cast<char>(qRed(pixel));
                row[at + 3] = static_cast<char>(qAlpha(pixel));
            } else {
                // Pixels less than half opaque get index 0 here and their mask bit below; both
                // loops must use the same threshold of 128.
                const int index = qAlpha(pixel) < 128 ? 0 : indexed.pixelIndex(x, y);
                // At 4 bits the even pixel takes the high half of the byte: x = 4 and x = 5 share
                // byte 2, with 4 in the upper bits.
                if (bitsPerPixel == 8)
                    row[x] = static_cast<char>(index);
                else
                    row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            }
        }
        out.append(row);
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < size; ++x) {
            // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets
            // 0x80 >> 2 = 0x20 in byte 1.
            if (qAlpha(argb.pixel(x, y)) < 128)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray pngImage(const QImage& argb) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    argb.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Wrong usage ends with 2, a failed read or write with 1, so a calling script can tell them
    // apart.
    if (argc != 3) {
        std::fprintf(stderr, "usage: merivo_windows_icon <icon.png> <out.ico>\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "merivo_windows_icon: cannot read %s\n", argv[1]);
        return 1;
    }

    QList<QByteArray> images;
    for (const IconImage& icon : iconImages) {
        // Each size is scaled from the full source, so no loss adds up from one size to the next.
        // A source that is not square is stretched.
        const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                                  .scaled(icon.size, icon.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        images.append(icon.size == 256 ? pngImage(scaled) : bitmapImage(scaled, icon.bitsPerPixel));
    }

    QByteArray ico;
    putU16(ico, 0);
    putU16(ico, 1); // icon
    putU16(ico, static_cast<quint16>(images.size()));
    // The image data starts after the 6-byte header and one 16-byte entry per image: with ten
    // images the first lies at 6 + 160 = 166.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const IconImage& icon = iconImages[i];
        ico.append(static_cast<char>(icon.size == 256 ? 0 : icon.size)); // 0 stands for 256
        ico.append(static_cast<char>(icon.size == 256 ? 0 : icon.size));
        // The colour count has one byte, so 256 colours do not fit and are written as 0, as is
        // 32-bit colour.
        ico.append(static_cast<char>(icon.bitsPerPixel == 4 ? 16 : 0));
        ico.append('\0');
        putU16(ico, 1);
        putU16(ico, static_cast<quint16>(icon.bitsPerPixel));
        putU32(ico, static_cast<quint32>(images[i].size()));
        putU32(ico, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images)
        ico.append(image);

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    // QSaveFile replaces the target only in commit(), so a failed open or write leaves an existing
    // icon as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size() || !out.commit()) {
        std::fprintf(stderr, "merivo_windows_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
