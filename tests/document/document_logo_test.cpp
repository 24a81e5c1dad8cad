// Where the document's logo comes from, rule by rule, and how the screen's logo differs.

#include "document_logo.h"
#include "layout/image_format.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace merivo;

namespace {

// Draws a small picture of one colour and encodes it in memory. The colour tells the tests which
// source a logo was taken from.
QByteArray encoded(QColor colour, const char* format) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray pngBytes(QColor colour) {
    return encoded(colour, "PNG");
}

// The sources are asked in the order data, file, icon. Data that is not blank settles the matter
// even when it cannot be decoded: the result is then no logo, not the next source.
TEST(DocumentLogo, FirstRuleThatAppliesWinsAndFailuresGiveNoLogo) {
    QTemporaryDir folder;
    const QString logoFile = folder.filePath(QStringLiteral("logo.png"));
    const QByteArray fileBytes = pngBytes(Qt::red);
    QFile file(logoFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fileBytes);
    // Closed before the logo is loaded, so the buffered bytes are on disk when the file is read.
    file.close();
    const QByteArray dataBytes = pngBytes(Qt::blue);
    const QString data = QString::fromLatin1(dataBytes.toBase64());
    const QByteArray icon = appIconBytes();
    // An empty icon would let the two icon cases pass without proving anything.
    ASSERT_FALSE(icon.isEmpty());

    struct Case {
        const char* name;
        QString logoData;
        QString logoPath;
        // No value means no logo at all, which differs from falling back to the icon's bytes.
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases{
        {"Base64 data wins over the file", data, logoFile, dataBytes},
        {"data is trimmed before decoding", QStringLiteral("  ") + data + QStringLiteral("\n"), {}, dataBytes},
        {"invalid Base64 gives no logo, not the file", QStringLiteral("@@not base64@@"), logoFile, std::nullopt},
        {"blank data reads the file", QStringLiteral("   "), QStringLiteral(" ") + logoFile + QStringLiteral(" "),
         fileBytes},
        {"a file that does not exist gives the icon", {}, folder.filePath(QStringLiteral("gone.png")), icon},
        {"nothing set gives the icon", {}, {}, icon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanySettings settings;
        settings.logoData = c.logoData;
        settings.logoPath = c.logoPath;
        EXPECT_EQ(loadLogoBytes(settings).bytes, c.expected);
    }
}

// The screen is more forgiving than the document: data that cannot be decoded gives the icon here,
// where loadLogoBytes gives nothing. A path is ignored even though the file exists and holds a
// valid picture.
TEST(DocumentLogo, ScreenUsesDecodableDataOrElseTheIconAndNeverTheFile) {
    QTemporaryDir folder;
    const QString logoFile = folder.filePath(QStringLiteral("logo.png"));
    QFile file(logoFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(Qt::red));
    file.close();
    const QImage icon = QImage::fromData(appIconBytes());

    CompanySettings fromData;
    fromData.logoData = QString::fromLatin1(pngBytes(Qt::blue).toBase64());
    // PNG loses nothing, so the colour can be compared exactly.
    EXPECT_EQ(previewLogo(fromData).pixelColor(0, 0), QColor(Qt::blue));

    CompanySettings onlyFile;
    onlyFile.logoPath = logoFile;
    CompanySettings invalidData;
    invalidData.logoData = QStringLiteral("%%%");
    for (const CompanySettings& settings : {onlyFile, invalidData})
        EXPECT_EQ(previewLogo(settings), icon);
}

TEST(DocumentLogo, ImagesAreDecodedByTheFormatTheirFirstBytesName) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // Empty when the first bytes match no known signature. That alone does not rule out
        // decoding, as the PPM case shows.
        QByteArray format;
        bool decodes;
    };
    const QByteArray png = pngBytes(Qt::green);
    // Naming the format and decoding are separate steps: the two bare headers and the cut PNG are
    // recognised but must give a null image, not a partial one. The WebP bytes need their length
    // of 16 spelled out, since the zeros inside would otherwise end the text early.
    const std::vector<Case> cases{
        {"PNG", png, "png", true},
        {"JPEG", encoded(Qt::green, "JPEG"), "jpeg", true},
        {"BMP", encoded(Qt::green, "BMP"), "bmp", true},
        {"GIF header", "GIF89a\x01", "gif", false},
        {"WebP header", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "webp", false},
        {"a kind without a signature here is still probed", encoded(Qt::green, "PPM"), {}, true},
        {"a cut PNG", png.left(png.size() / 2), "png", false},
        {"text", "not an image", {}, false},
        {"nothing", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout::imageFormatOf(c.bytes), c.format);
        const QImage image = decodeImageBytes(c.bytes);
        EXPECT_EQ(!image.isNull(), c.decodes);
        // A null image has no pixels, so the colour is read just for the kinds that decode.
        if (c.decodes) { // JPEG keeps the colour only nearly
            const QRgb pixel = image.pixel(0, 0);
            EXPECT_TRUE(qGreen(pixel) > 240 && qRed(pixel) < 16 && qBlue(pixel) < 16)
                << qPrintable(image.pixelColor(0, 0).name());
        }
    }
}

} // namespace
