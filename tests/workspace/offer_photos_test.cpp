// The rules for photo files while an offer is edited, on real files: what goes at once, what goes
// only once the offer is saved without it, what never goes, and the copy a borrowed photo gets.

#include "workspace/offer_photos.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_path_service.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace merivo;
using namespace Qt::StringLiterals;

namespace {

class OfferPhotosTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        paths.setDocumentsFolder(temp.path());
        folder = photoFolderPath(temp.path());
        ASSERT_TRUE(QDir().mkpath(folder));
        clock.set(QDateTime::fromMSecsSinceEpoch(1718000000000, Qt::UTC));
    }
    // A photo file in the photo folder, as an earlier save left it.
    QString photo(const char* name) {
        QString path = folder + u'/' + QString::fromUtf8(name);
        test::writeFileBytes(path, QByteArray(name));
        return path;
    }
    QStringList pick(OfferPhotos& photos, const QStringList& files) {
        const PhotoCopyResult copied = photos.copyInto(photos.folder(), files).result();
        EXPECT_FALSE(copied.error);
        photos.picked(copied.copied);
        return copied.copied;
    }

    QTemporaryDir temp;
    QString folder;
    test::FakePathService paths;
    test::FakeClock clock;
};

} // namespace

// A photo the offer came with keeps its file until the offer is saved without it, and then still
// while another offer lists it; a photo picked in this editing goes at once when taken out.
TEST_F(OfferPhotosTest, ARemovedPhotosFileGoesOnlyWhenNothingListsIt) {
    struct Case {
        const char* name;
        bool listedElsewhere;
        bool saved;
        bool fileStays;
    } cases[] = {
        {"not saved", false, false, true},
        {"saved", false, true, false},
        {"saved, another offer lists it", true, true, true},
    };
    for (const Case& c : cases) {
        const QString stored = photo("rad_1_0.jpg");
        OfferPhotos photos(&paths, &clock);
        photos.setBorrowed({}, [&](const QString& path) { return c.listedElsewhere && path == stored; });
        photos.removed(stored, {});
        EXPECT_TRUE(QFile::exists(stored)) << c.name << ": never before the save";
        if (c.saved)
            photos.saved({});
        EXPECT_EQ(QFile::exists(stored), c.fileStays) << c.name;
    }

    OfferPhotos photos(&paths, &clock);
    const QString outside = temp.filePath(u"picked.png"_s);
    test::writeFileBytes(outside, "picked");
    const QStringList copies = pick(photos, {outside});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0], folder + u"/rad_1718000000000000_0.png"_s);
    EXPECT_EQ(test::fileBytes(copies[0]), QByteArray("picked"));
    // Listed twice and taken out once: the other listing keeps it.
    photos.removed(copies[0], {copies[0]});
    EXPECT_TRUE(QFile::exists(copies[0]));
    photos.removed(copies[0], {});
    EXPECT_FALSE(QFile::exists(copies[0]));
    EXPECT_TRUE(QFile::exists(outside)) << "the picked original is never touched";
}

// A duplicate's photos are its source's files: taken out they stay, and saved with the duplicate
// they are copied first, so the two offers never share a file.
TEST_F(OfferPhotosTest, ABorrowedPhotoIsNeverDeletedAndIsCopiedWhenKept) {
    const QString kept = photo("rad_1_0.jpg");
    const QString dropped = photo("rad_1_1.jpg");
    OfferPhotos photos(&paths, &clock);
    photos.setBorrowed({kept, dropped}, {});
    photos.removed(dropped, {kept});
    photos.saved({kept});
    EXPECT_TRUE(QFile::exists(dropped));

    const QStringList listed = {kept, kept};
    const QStringList borrowed = photos.borrowedAmong(listed);
    EXPECT_EQ(borrowed, QStringList{kept});
    const PhotoCopyResult copied = photos.copyInto(photos.folder(), borrowed).result();
    ASSERT_FALSE(copied.error);
    const QStringList own = photos.adoptCopies(listed, borrowed, copied.copied);
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own[0], own[1]);
    EXPECT_NE(own[0], kept);
    EXPECT_EQ(test::fileBytes(own[0]), test::fileBytes(kept));
    EXPECT_TRUE(photos.borrowedAmong(own).isEmpty());

    // The copy is the duplicate's own now: saved without it, its file goes; the source's stays.
    photos.removed(own[0], {});
    photos.saved({});
    EXPECT_FALSE(QFile::exists(own[0]));
    EXPECT_TRUE(QFile::exists(kept));
}

// Without a documents folder nothing can be shown to lie in the photo folder: no file is deleted.
TEST_F(OfferPhotosTest, WithoutADocumentsFolderNoFileIsDeleted) {
    const QString stored = photo("rad_1_0.jpg");
    OfferPhotos photos(&paths, &clock);
    photos.removed(stored, {});
    paths.fail(u"no documents folder"_s);
    EXPECT_THROW(photos.folder(), platform::ServiceError);
    photos.saved({});
    EXPECT_TRUE(QFile::exists(stored));
    OfferPhotos without(nullptr, &clock);
    EXPECT_THROW(without.folder(), platform::ServiceError);
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
