// Photos kept as decoded for their frames, between documents: a document built from kept
// renditions is the document built by decoding, a photo changed in any way is decoded anew, and
// nothing in or about the folder can fail a document.

#include "core/app_language.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "layout/decode_ahead.h"
#include "layout/file_identity.h"
#include "layout/photo_renditions.h"
#include "layout/rendition_file.h"
#include "offer_document.h"
#include "support/test_files.h"

#include <QColorSpace>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

using namespace merivo;
using namespace merivo::layout;

namespace {

using merivo::test::fileBytes;
using merivo::test::writeFileBytes;

// The photo page's frame inside its padding, at the 220 dpi photos are embedded at.
const QSizeF frame(242, 162);
const qreal pixelsPerPoint = 220.0 / 72.0;

// A picture whose every pixel differs from its neighbours, so that any change of decoding shows.
QImage patterned(QSize size, QImage::Format format, int seed) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgba((x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, (x + y + seed) % 256,
                                 format == QImage::Format_ARGB32 ? (x + 2 * y) % 256 : 255));
    }
    return image.convertToFormat(format);
}

void save(const QImage& image, const QString& path, const char* format) {
    QImageWriter writer(path, format);
    ASSERT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
}

// The photos, written once for all tests and left to settle: a file changed within the last
// moments is not kept (the file system's clock may not have ticked since).
class Photos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<QTemporaryDir>();
        const QSize large(1200, 900); // printed at 660 × 495 pixels in the frame: scaled down
        save(patterned(large, QImage::Format_RGB32, 1), path("colour.jpg"), "JPEG");
        save(patterned(large, QImage::Format_Grayscale8, 2), path("grey.jpg"), "JPEG");
        save(patterned(large, QImage::Format_ARGB32, 3), path("translucent.png"), "PNG");
        save(patterned(large, QImage::Format_RGBA64, 4), path("deep.png"), "PNG");
        QImage profiled = patterned(large, QImage::Format_RGB32, 5);
        profiled.setColorSpace(QColorSpace::DisplayP3);
        profiled.setText(QStringLiteral("Description"), QStringLiteral("Kupaonica, prije"));
        save(profiled, path("profiled.jpg"), "JPEG");
        save(patterned(QSize(300, 200), QImage::Format_RGB32, 6), path("small.jpg"), "JPEG");
        // Uncompressed, so that another picture is a file of the same size.
        save(patterned(QSize(1000, 750), QImage::Format_RGB32, 7), path("before.bmp"), "BMP");
        save(patterned(QSize(1000, 750), QImage::Format_RGB32, 8), path("after.bmp"), "BMP");
        for (int i = 0; i < 3; ++i)
            QFile::copy(path("before.bmp"), path(QStringLiteral("changing_%1.bmp").arg(i)));
        // The kernel stamps a file's status change itself (setting its times stamps it anew), so
        // the photos are waited for until the program's own rule takes every one as settled.
        const QFileInfoList photos = QDir(folder->path()).entryInfoList(QDir::Files);
        const auto settled = [&photos] {
            const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
            return std::none_of(photos.cbegin(), photos.cend(), [nowNs](const QFileInfo& photo) {
                const std::optional<FileIdentity> identity = fileIdentity(photo.filePath());
                return !identity || mayStillChangeUnseen(*identity, nowNs);
            });
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!settled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(settled());
    }
    static void TearDownTestSuite() { folder.reset(); }

    static QString path(const QString& name) { return folder->filePath(name); }
    static QString path(const char* name) { return path(QString::fromLatin1(name)); }

    void SetUp() override {
        ASSERT_TRUE(cacheHome.isValid());
        qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
    }

    // The rendition files in the user's cache, by name.
    static QStringList keptFiles(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("*.rendition")}, QDir::Files, QDir::Name);
    }

    inline static std::unique_ptr<QTemporaryDir> folder;
    QTemporaryDir cacheHome;
};

// PDFs record when they were made; everything else must be the same byte for byte.
QByteArray withoutCreationDate(const QByteArray& pdf) {
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

Offer offerWithPhotos(const QStringList& photos) {
    Offer offer;
    offer.number = QStringLiteral("03/05.24");
    offer.client = QStringLiteral("Ivan Horvat");
    offer.previousWorks = photos;
    return offer;
}

QByteArray document(const QStringList& photos) {
    return withoutCreationDate(makeOfferPdf(offerWithPhotos(photos), CompanySettings{}, AppLanguage::en));
}

qint64 inodeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_ino) : -1;
}

TEST_F(Photos, EveryKindOfPhotoReadsBackExactlyAsItDecoded) {
    struct Case {
        const char* photo;
        QImage::Format format;
    };
    const Case cases[] = {
        {"colour.jpg", QImage::Format_RGB32},       {"grey.jpg", QImage::Format_Grayscale8},
        {"translucent.png", QImage::Format_ARGB32}, {"deep.png", QImage::Format_RGBA64},
        {"profiled.jpg", QImage::Format_RGB32},
    };
    const PhotoRenditions renditions(cacheHome.filePath(QStringLiteral("photos")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        const DecodedFile decoded = decodeImageFile(path(c.photo), frame, pixelsPerPoint, AppLanguage::en);
        ASSERT_TRUE(decoded.failure.isEmpty()) << qPrintable(decoded.failure);
        EXPECT_EQ(decoded.image.format(), c.format);
        EXPECT_EQ(decoded.image.size(), QSize(660, 495));

        const DecodedFile first = decodeImageFile(path(c.photo), frame, pixelsPerPoint, AppLanguage::en, &renditions);
        const DecodedFile second = decodeImageFile(path(c.photo), frame, pixelsPerPoint, AppLanguage::en, &renditions);
        EXPECT_FALSE(first.kept);
        ASSERT_TRUE(second.kept);
        EXPECT_EQ(second.image, decoded.image); // size, format and every pixel
        EXPECT_EQ(second.image.bytesPerLine(), decoded.image.bytesPerLine());
        EXPECT_EQ(second.shownSize, decoded.shownSize);
        EXPECT_EQ(second.image.colorSpace(), decoded.image.colorSpace());
        EXPECT_EQ(second.image.dotsPerMeterX(), decoded.image.dotsPerMeterX());
        EXPECT_EQ(second.image.dotsPerMeterY(), decoded.image.dotsPerMeterY());
        EXPECT_EQ(second.image.textKeys(), decoded.image.textKeys());
        for (const QString& key : decoded.image.textKeys())
            EXPECT_EQ(second.image.text(key), decoded.image.text(key));
    }
    // The profile and the text did reach the picture, so their keeping was tried.
    const DecodedFile profiled = decodeImageFile(path("profiled.jpg"), frame, pixelsPerPoint, AppLanguage::en);
    EXPECT_EQ(profiled.image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(profiled.image.text(QStringLiteral("Description")), QStringLiteral("Kupaonica, prije"));
}

TEST_F(Photos, OnlyPhotosThatWereScaledDownAndHaveSettledAreKept) {
    const PhotoRenditions renditions(cacheHome.filePath(QStringLiteral("photos")));
    // Printed at its own size: reading it is as fast as reading a rendition would be.
    decodeImageFile(path("small.jpg"), frame, pixelsPerPoint, AppLanguage::en, &renditions);
    EXPECT_TRUE(keptFiles(renditions.folder()).isEmpty());

    // Written a moment ago: written again within the file system's tick, it would keep its identity.
    const QString fresh = cacheHome.filePath(QStringLiteral("fresh.jpg"));
    ASSERT_TRUE(QFile::copy(path("colour.jpg"), fresh));
    decodeImageFile(fresh, frame, pixelsPerPoint, AppLanguage::en, &renditions);
    EXPECT_TRUE(keptFiles(renditions.folder()).isEmpty());
    EXPECT_FALSE(decodeImageFile(fresh, frame, pixelsPerPoint, AppLanguage::en, &renditions).kept);
}

TEST_F(Photos, ADocumentBuiltFromKeptRenditionsIsTheSamePdf) {
    const QStringList photos{path("colour.jpg"), path("profiled.jpg"), path("small.jpg"), path("colour.jpg")};
    const QString kept = cacheHome.filePath(QStringLiteral("photo_renditions_test/photos"));

    const QByteArray emptyCache = document(photos);
    const QStringList files = keptFiles(kept);
    ASSERT_EQ(files.size(), 2) << "one rendition per scaled-down photo, kept in the program's cache";
    std::map<QString, qint64> inodes;
    for (const QString& file : files)
        inodes[file] = inodeOf(kept + QLatin1Char('/') + file);

    const QByteArray filledCache = document(photos);
    EXPECT_TRUE(filledCache == emptyCache);
    // Read, not decoded and written again: a rendition is only ever replaced whole, by another file.
    EXPECT_EQ(keptFiles(kept), files);
    for (const QString& file : files)
        EXPECT_EQ(inodeOf(kept + QLatin1Char('/') + file), inodes[file]) << qPrintable(file);

    // And both are what a program without a cache makes.
    qputenv("XDG_CACHE_HOME", path("colour.jpg").toLocal8Bit()); // a file: no cache folder can be made
    EXPECT_TRUE(document(photos) == emptyCache);
}

TEST_F(Photos, APhotoChangedUnderItsNameGivesItsNewPicture) {
    const QByteArray before = document({path("before.bmp")});
    const QByteArray after = document({path("after.bmp")});
    ASSERT_FALSE(before == after);

    const auto nanosecondTimes = [](const QString& file) {
        struct stat status {};
        ::stat(QFile::encodeName(file).constData(), &status);
        return status;
    };
    const auto setModified = [](const QString& file, const struct stat& old) {
        const timespec times[2] = {old.st_atim, old.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    };
    struct Case {
        const char* change;
        std::function<void(const QString&)> apply;
    };
    const Case cases[] = {
        {"rewritten in place, same size",
         [](const QString& photo) { writeFileBytes(photo, fileBytes(path("after.bmp"))); }},
        {"rewritten in place, same size and modification time to the nanosecond",
         [&](const QString& photo) {
             const struct stat old = nanosecondTimes(photo);
             writeFileBytes(photo, fileBytes(path("after.bmp")));
             setModified(photo, old);
         }},
        {"another file moved into its place, with its modification time",
         [&](const QString& photo) {
             const struct stat old = nanosecondTimes(photo);
             const QString other = photo + QStringLiteral(".new");
             writeFileBytes(other, fileBytes(path("after.bmp")));
             setModified(other, old);
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(photo).constData()), 0);
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const QString photo = path(QStringLiteral("changing_%1.bmp").arg(number++));
        ASSERT_TRUE(document({photo}) == before);
        ASSERT_FALSE(keptFiles(cacheHome.filePath(QStringLiteral("photo_renditions_test/photos"))).isEmpty());
        c.apply(photo);
        EXPECT_TRUE(document({photo}) == after);
    }
}

TEST_F(Photos, ADamagedRenditionIsIgnoredAndWrittenAnew) {
    const PhotoRenditions renditions(cacheHome.filePath(QStringLiteral("photos")));
    const QString photo = path("colour.jpg");
    const QImage decoded = decodeImageFile(photo, frame, pixelsPerPoint, AppLanguage::en).image;
    const PhotoRenditions::Lookup lookup = *renditions.lookUp(photo, frame, pixelsPerPoint);

    const auto flipped = [](qsizetype at) {
        return [at](QByteArray bytes) {
            bytes[at < 0 ? bytes.size() + at : at] ^= 0x10;
            return bytes;
        };
    };
    // Another layout or decoder, as a whole file of its own.
    const auto writtenBy = [&](const char* decoder) {
        return [&, decoder](const QByteArray&) {
            RenditionKey key = lookup.key;
            key.decoder = decoder;
            return encodeRendition(key, {decoded, QSizeF(1200, 900)});
        };
    };
    struct Case {
        const char* damage;
        std::function<QByteArray(QByteArray)> apply;
    };
    const Case cases[] = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"cut short in the header", [](const QByteArray& bytes) { return bytes.left(40); }},
        {"cut short in the pixels", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }},
        {"one byte more", [](QByteArray bytes) { return bytes.append('\0'); }},
        {"a byte of the header changed", flipped(30)},
        {"a byte of the pixels changed", flipped(-1000)},
        {"the checksum changed", flipped(-1)},
        {"written by another layout", writtenBy("0/Qt 6.4.2")},
        {"written by another Qt", writtenBy("1/Qt 5.15.8")},
        {"larger than any rendition",
         [](const QByteArray& bytes) -> QByteArray { return bytes + QByteArray(12 << 20, '\0'); }},
    };
    decodeImageFile(photo, frame, pixelsPerPoint, AppLanguage::en, &renditions);
    const QByteArray whole = fileBytes(lookup.file);
    ASSERT_FALSE(whole.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        writeFileBytes(lookup.file, c.apply(whole));
        const DecodedFile read = decodeImageFile(photo, frame, pixelsPerPoint, AppLanguage::en, &renditions);
        EXPECT_FALSE(read.kept);
        EXPECT_EQ(read.image, decoded);
        EXPECT_TRUE(fileBytes(lookup.file) == whole) << "written anew";
    }

    // A folder in a rendition's place is passed by: the photo is decoded and the folder stays.
    ASSERT_TRUE(QFile::remove(lookup.file));
    ASSERT_TRUE(QDir().mkpath(lookup.file));
    const DecodedFile read = decodeImageFile(photo, frame, pixelsPerPoint, AppLanguage::en, &renditions);
    EXPECT_EQ(read.image, decoded);
    EXPECT_TRUE(QFileInfo(lookup.file).isDir());
}

TEST_F(Photos, NoCacheFolderToBeHadStillGivesTheDocument) {
    const QStringList photos{path("colour.jpg")};
    const QByteArray decoded = document(photos);
    struct Case {
        const char* where;
        std::function<void()> make;
    };
    QTemporaryDir otherHome;
    const Case cases[] = {
        {"the cache home is a file", [&] { qputenv("XDG_CACHE_HOME", path("before.bmp").toLocal8Bit()); }},
        {"the program's photo folder is a file",
         [&] {
             QDir(otherHome.path()).mkpath(QStringLiteral("photo_renditions_test"));
             writeFileBytes(otherHome.filePath(QStringLiteral("photo_renditions_test/photos")), "not a folder");
             qputenv("XDG_CACHE_HOME", otherHome.path().toLocal8Bit());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.make();
        EXPECT_TRUE(document(photos) == decoded);
    }
}

TEST_F(Photos, TheFolderKeepsTheRenditionsUsedLastWithinItsBound) {
    const QString folder = cacheHome.filePath(QStringLiteral("photos"));
    const QStringList photos{path("colour.jpg"), path("grey.jpg"), path("profiled.jpg")};
    std::vector<QString> files;
    for (const QString& photo : photos)
        files.push_back(PhotoRenditions(folder).lookUp(photo, frame, pixelsPerPoint)->file);

    // Room for two colour renditions; the first two photos kept, used an hour and two hours ago.
    const PhotoRenditions renditions(folder, 2 * 660 * 495 * 4 + 100'000);
    decodeImageFile(photos[0], frame, pixelsPerPoint, AppLanguage::en, &renditions);
    decodeImageFile(photos[1], frame, pixelsPerPoint, AppLanguage::en, &renditions);
    const auto lastUsed = [](const QString& file, int hoursAgo) {
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
        kept.setFileTime(QDateTime::currentDateTimeUtc().addSecs(qint64{-3600} * hoursAgo),
                         QFileDevice::FileModificationTime);
    };
    lastUsed(files[0], 2);
    lastUsed(files[1], 1);
    // In the next document the older one is used again, then a third photo passes the bound: the one
    // used least recently goes.
    const PhotoRenditions nextDocument(folder, 2 * 660 * 495 * 4 + 100'000);
    EXPECT_TRUE(decodeImageFile(photos[0], frame, pixelsPerPoint, AppLanguage::en, &nextDocument).kept);
    decodeImageFile(photos[2], frame, pixelsPerPoint, AppLanguage::en, &nextDocument);
    EXPECT_TRUE(QFile::exists(files[0]));
    EXPECT_FALSE(QFile::exists(files[1]));
    EXPECT_TRUE(QFile::exists(files[2]));
}

// A document with more photos than the folder holds keeps its first ones and leaves the rest, so
// that building it again reads those back; evicting its own first photos for its last ones would
// leave the next build nothing to read.
TEST_F(Photos, ADocumentLargerThanTheBoundKeepsItsFirstPhotosForItsNextBuild) {
    const QString folder = cacheHome.filePath(QStringLiteral("photos"));
    const QStringList photos{path("colour.jpg"), path("profiled.jpg"), path("before.bmp"), path("after.bmp"),
                             path("translucent.png")};
    const qint64 bound = 2 * 660 * 495 * 4 + 100'000; // room for two of them
    const auto build = [&](const PhotoRenditions& document) {
        std::vector<bool> kept;
        for (const QString& photo : photos)
            kept.push_back(decodeImageFile(photo, frame, pixelsPerPoint, AppLanguage::en, &document).kept);
        return kept;
    };
    std::vector<QString> files;
    for (const QString& photo : photos)
        files.push_back(PhotoRenditions(folder).lookUp(photo, frame, pixelsPerPoint)->file);
    const auto present = [&] {
        std::vector<bool> exists(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            exists[i] = QFile::exists(files[i]);
        return exists;
    };
    const std::vector<bool> firstTwo{true, true, false, false, false};

    EXPECT_EQ(build(PhotoRenditions(folder, bound)), std::vector<bool>(photos.size(), false));
    EXPECT_EQ(present(), firstTwo) << "the first photos stay; the rest are not kept";
    // Built again: the first two read back, the rest decoded and still not kept, none evicted.
    EXPECT_EQ(build(PhotoRenditions(folder, bound)), firstTwo);
    EXPECT_EQ(present(), firstTwo);

    // Another document's photos, kept in their turn, take the room of this one's.
    const PhotoRenditions another(folder, bound);
    const std::vector<bool> lastTwo{false, false, false, true, true};
    std::vector<bool> keptByAnother;
    for (const int i : {3, 4})
        keptByAnother.push_back(decodeImageFile(photos[i], frame, pixelsPerPoint, AppLanguage::en, &another).kept);
    EXPECT_EQ(keptByAnother, std::vector<bool>(2, false));
    EXPECT_EQ(present(), lastTwo);
}

} // namespace
