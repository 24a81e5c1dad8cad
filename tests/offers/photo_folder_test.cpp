// Copying photos of earlier works: a batch that cannot go on says why, in the interface language,
// naming the folder or the file.

#include "workspace/photo_folder.h"

#include "screen_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::test;

TEST(PhotoFolderTest, AFailedCopySaysWhyInTheInterfaceLanguage) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg bytes");
    file.close();
    // A file where the folder should be: the folder cannot be made.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString missing = dir.filePath(QStringLiteral("gone.jpg"));
    const auto now = [] { return qint64{1000}; };

    const struct {
        AppLanguage language;
        QString folder;
        QStringList picked;
        PhotoCopyError::Step step;
        QString textStart;
        qsizetype copiedBefore;
    } cases[] = {
        {AppLanguage::de,
         blocked + QStringLiteral("/photos"),
         {photo},
         PhotoCopyError::Step::CreateFolder,
         QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden")
             .arg(QDir::toNativeSeparators(blocked + QStringLiteral("/photos"))),
         0},
        {AppLanguage::hr,
         dir.filePath(QStringLiteral("photos")),
         {photo, missing},
         PhotoCopyError::Step::Read,
         QStringLiteral("Datoteka \"%1\" ne može se pročitati: ").arg(QDir::toNativeSeparators(missing)),
         1},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.language);
        const PhotoCopyResult result = copyPhotos(c.folder, c.picked, now);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->step, c.step);
        EXPECT_TRUE(photoCopyErrorText(*result.error).startsWith(c.textStart))
            << photoCopyErrorText(*result.error).toStdString();
        EXPECT_EQ(result.copied.size(), c.copiedBefore); // the batch stops at the failure
    }
}
