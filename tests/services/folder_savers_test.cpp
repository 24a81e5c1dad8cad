// The two savers that put files into the user's own folders (Downloads, Pictures) and the writer
// they share with the photo copies: safe names, whole files under their final name, and never a
// file of the user's overwritten.

#include "folder_downloads_saver.h"
#include "folder_gallery_saver.h"
#include "new_file_writer.h"
#include "no_replace_move.h"

#include "fakes/wait_for_task.h"
#include "platform/service_error.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace merivo;
using merivo::test::waitForTask;

namespace {

using merivo::test::writeFileBytes;

// A file that cannot be opened reads as empty, the same as an empty file. The tests compare with
// non-empty bytes, so a match also shows that the file exists.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed so that a leftover dot-file such as ".ours.part" makes a comparison
// fail; subfolders are not listed. Sorting is by name, and a space sorts before a dot, so "ponuda
// (2).pdf" comes ahead of "ponuda.pdf" in the expected lists.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each forbidden character turns into one "_" of its own: the nine in the third row give nine
// underscores. Inner dots and letters such as "ć" and "Đ" stay. The test for dots alone has to see
// the trimmed name, since " . " is only a dot once its blanks are gone; whatever leaves no usable
// name becomes "file".
TEST(SafeFileName, ReplacesWhatFileNamesCannotHoldThenTrims) {
    const struct {
        QString given;
        QString safe;
    } cases[] = {
        {QStringLiteral("ponuda_01_03.24.pdf"), QStringLiteral("ponuda_01_03.24.pdf")},
        {QStringLiteral("ponuda_12:30.pdf"), QStringLiteral("ponuda_12_30.pdf")},
        {QStringLiteral("a\\b/c:d*e?f\"g<h>i|j.pdf"), QStringLiteral("a_b_c_d_e_f_g_h_i_j.pdf")},
        // Control characters become "_" before the blanks are trimmed, so they are kept as "_".
        {QStringLiteral("\tname\x1f.pdf"), QStringLiteral("_name_.pdf")},
        {QStringLiteral("  Kuća Đurđević.pdf  "), QStringLiteral("Kuća Đurđević.pdf")},
        {QStringLiteral("   "), QStringLiteral("file")},
        {QString(), QStringLiteral("file")},
        // Names of dots alone would name the folder itself or its parent.
        {QStringLiteral(".."), QStringLiteral("file")},
        {QStringLiteral(" . "), QStringLiteral("file")},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed input tells which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(services::safeFileName(c.given), c.safe) << c.given.toStdString();
}

// Number 1 stands for the name as given, so the first save carries no suffix. The number goes
// before the last dot only: "ponuda_01_03.24.pdf" keeps ".24" in its stem. A dot at the very start
// begins no extension, so ".pdf" becomes ".pdf (2)" and not " (2).pdf".
TEST(NumberedFileName, NumbersBeforeTheExtensionLikeBrowsers) {
    const struct {
        QString name;
        int n;
        QString numbered;
    } cases[] = {
        {QStringLiteral("ponuda.pdf"), 1, QStringLiteral("ponuda.pdf")},
        {QStringLiteral("ponuda_01_03.24.pdf"), 2, QStringLiteral("ponuda_01_03.24 (2).pdf")},
        {QStringLiteral("README"), 3, QStringLiteral("README (3)")},
        {QStringLiteral(".pdf"), 2, QStringLiteral(".pdf (2)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(services::numberedFileName(c.name, c.n), c.numbered) << c.name.toStdString();
}

TEST(WriteNewFile, NeverOverwritesAndLeavesNoTemporaryFile) {
    QTemporaryDir root;
    // Neither "Downloads" nor "Merivo" exists yet, so the first save has to create two levels.
    const QString folder = root.filePath(QStringLiteral("Downloads/Merivo")); // made on the way

    const auto first = services::writeNewFile(folder, QStringLiteral("ponuda.pdf"), "first");
    const auto second = services::writeNewFile(folder, QStringLiteral("ponuda.pdf"), "second");
    const auto third = services::writeNewFile(folder, QStringLiteral("ponuda.pdf"), "third");

    // Only the first result has its error checked directly. Had a later save failed without a
    // path, contentOf would return empty bytes and its comparison below would fail.
    ASSERT_FALSE(first.error.failed()) << first.error.description.toStdString();
    EXPECT_EQ(contentOf(first.path), "first");
    EXPECT_EQ(contentOf(second.path), "second");
    EXPECT_EQ(contentOf(third.path), "third");
    EXPECT_EQ(entriesOf(folder), (QStringList{QStringLiteral("ponuda (2).pdf"), QStringLiteral("ponuda (3).pdf"),
                                              QStringLiteral("ponuda.pdf")}));
}

// One source goes through both outcomes in turn: the refused move has to leave it whole, because
// the second move needs it to succeed under the free name.
TEST(MoveWithoutReplacing, TakesAFreeNameAndLeavesATakenOneAndItsSourceAlone) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral(".ours.part"));
    const QString taken = folder.filePath(QStringLiteral("ponuda.pdf"));
    const QString free = folder.filePath(QStringLiteral("ponuda (2).pdf"));
    writeFileBytes(source, "ours");
    writeFileBytes(taken, "theirs");

    const services::MoveResult refused = services::moveWithoutReplacing(source, taken);
    EXPECT_EQ(refused.outcome, services::MoveOutcome::TargetExists);
    EXPECT_EQ(contentOf(taken), "theirs");
    EXPECT_EQ(contentOf(source), "ours");

    const services::MoveResult moved = services::moveWithoutReplacing(source, free);
    EXPECT_EQ(moved.outcome, services::MoveOutcome::Moved);
    EXPECT_EQ(contentOf(free), "ours");
    // The source's hidden name would show up here, so its absence proves a move and not a copy.
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{QStringLiteral("ponuda (2).pdf"), QStringLiteral("ponuda.pdf")}));
}

// Another program creates a file under the very name a save has chosen, before the save is in
// place: that file keeps its bytes and the save takes the next name.
TEST(WriteUnderFreeName, AFileThatAppearsUnderTheChosenNameIsNeverReplaced) {
    QTemporaryDir folder;
    // The callback itself plants the other program's file. The name is therefore free until the
    // writer asks for it and taken by the time it can use it, which reproduces the collision on
    // every run without a second thread. Attempt 1 gives "rad_1_0.jpg", attempt 2 "rad_2_0.jpg".
    const auto nameFor = [&folder](int attempt) {
        QString name = QStringLiteral("rad_%1_0.jpg").arg(attempt);
        if (attempt == 1)
            writeFileBytes(folder.filePath(name), "theirs");
        return name;
    };

    const services::FreeNameWrite written = services::writeUnderFreeName(folder.path(), "ours", nameFor);

    EXPECT_EQ(written.path, folder.filePath(QStringLiteral("rad_2_0.jpg")));
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("rad_1_0.jpg"))), "theirs");
    EXPECT_EQ(contentOf(written.path), "ours");
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{QStringLiteral("rad_1_0.jpg"), QStringLiteral("rad_2_0.jpg")}));
}

// The expected bits are what 0666 leaves under each mask: 022 gives 0644, 002 gives 0664 and 077
// gives 0600. A file always left readable by its owner alone would pass only the last row.
TEST(WriteNewFile, GivesTheSavedFileTheUsersUsualPermissions) {
    const struct {
        mode_t mask;
        QFileDevice::Permissions expected;
    } cases[] = {
        {022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {002, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther},
        {077, QFile::ReadOwner | QFile::WriteOwner},
    };
    // umask can be read only by setting it; the 022 passed here is replaced by the first row's
    // mask.
    const mode_t before = ::umask(022);
    for (const auto& c : cases) {
        ::umask(c.mask);
        QTemporaryDir folder;
        const auto written = services::writeNewFile(folder.path(), QStringLiteral("ponuda.pdf"), "bytes");
        ASSERT_FALSE(written.error.failed()) << written.error.description.toStdString();
        // QFile::permissions also reports what the current user may do, as separate flags that
        // would spoil an exact comparison. The execute bits stay in the filter so that an
        // unexpected one fails the test.
        const QFileDevice::Permissions unixBits =
            QFile::permissions(written.path) &
            (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
             QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        EXPECT_EQ(unixBits, c.expected) << "mask " << std::oct << c.mask;
    }
    ::umask(before);
}

TEST(WriteNewFile, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    QTemporaryDir root;
    // A plain file holding the parent's name stops the folder from being made even for root, whom
    // missing write permission would not stop.
    QFile blocker(root.filePath(QStringLiteral("Downloads")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();

    const auto written = services::writeNewFile(root.filePath(QStringLiteral("Downloads/Merivo")),
                                                QStringLiteral("ponuda.pdf"), "bytes");

    EXPECT_TRUE(written.path.isEmpty());
    EXPECT_TRUE(written.error.failed());
    EXPECT_EQ(entriesOf(root.path()), QStringList{QStringLiteral("Downloads")});
}

// The second save starts once the first has finished, so which of them gets the plain name is
// certain. The colon is replaced before numbering, and the number lands after ".24".
TEST(FolderDownloadsSaver, SavesUnderTheSafeNameInTheSubFolder) {
    QTemporaryDir downloads;
    services::FolderDownloadsSaver saver(downloads.path());

    const auto saved = waitForTask(saver.saveBytes("%PDF-1.4", QStringLiteral("ponuda_01:03.24.pdf"),
                                                   QStringLiteral("application/pdf"), QStringLiteral("Merivo")));
    const auto again = waitForTask(saver.saveBytes("%PDF-again", QStringLiteral("ponuda_01:03.24.pdf"),
                                                   QStringLiteral("application/pdf"), QStringLiteral("Merivo")));

    const QString expected = downloads.filePath(QStringLiteral("Merivo/ponuda_01_03.24.pdf"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->path, expected);
    EXPECT_EQ(saved->fileName, QStringLiteral("ponuda_01_03.24.pdf"));
    EXPECT_EQ(saved->uri, QUrl::fromLocalFile(expected).toString());
    EXPECT_EQ(contentOf(expected), "%PDF-1.4");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->fileName, QStringLiteral("ponuda_01_03.24 (2).pdf"));
    EXPECT_EQ(contentOf(*again->path), "%PDF-again");
}

// Joined as it stands, "../.." would climb from "Downloads" past the temporary root itself.
TEST(FolderDownloadsSaver, ASubFolderCannotLeadOutOfDownloads) {
    QTemporaryDir root;
    const QString downloads = root.filePath(QStringLiteral("Downloads"));
    services::FolderDownloadsSaver saver(downloads);

    const auto saved = waitForTask(
        saver.saveBytes("x", QStringLiteral("a.pdf"), QStringLiteral("application/pdf"), QStringLiteral("../..")));

    ASSERT_TRUE(saved.has_value());
    // The slash matters: without it a sibling folder such as "Downloads2" would match the prefix
    // too.
    EXPECT_TRUE(saved->path->startsWith(downloads + QLatin1Char('/'))) << saved->path->toStdString();
}

TEST(FolderDownloadsSaver, NoDownloadsFolderIsAReadableError) {
    // With parentheses in place of the braces this line would declare a function, not a saver. An
    // empty root is accepted here; the error comes only with the save.
    services::FolderDownloadsSaver saver{QString()};
    EXPECT_THROW(waitForTask(saver.saveBytes("x", QStringLiteral("a.pdf"), QStringLiteral("application/pdf"),
                                             QStringLiteral("Merivo"))),
                 platform::ServiceError);
}

TEST(FolderGallerySaver, SavesIntoTheAlbumFolderWithoutOverwriting) {
    QTemporaryDir pictures;
    services::FolderGallerySaver gallery(pictures.path());

    // Access is granted while the album folder does not exist yet; the first save makes it.
    EXPECT_TRUE(waitForTask(gallery.hasAccess(QStringLiteral("Merivo"))));
    const QString first =
        waitForTask(gallery.saveImage("jpeg-1", QStringLiteral("Merivo"), QStringLiteral("ponuda_01_03.24.jpg")));
    const QString second =
        waitForTask(gallery.saveImage("jpeg-2", QStringLiteral("Merivo"), QStringLiteral("ponuda_01_03.24.jpg")));

    const QString album = pictures.filePath(QStringLiteral("Merivo"));
    EXPECT_EQ(first, album + QStringLiteral("/ponuda_01_03.24.jpg"));
    EXPECT_EQ(second, album + QStringLiteral("/ponuda_01_03.24 (2).jpg"));
    EXPECT_EQ(entriesOf(album),
              (QStringList{QStringLiteral("ponuda_01_03.24 (2).jpg"), QStringLiteral("ponuda_01_03.24.jpg")}));
    // Read after the second save, so it shows that the first picture kept its bytes.
    EXPECT_EQ(contentOf(album + QStringLiteral("/ponuda_01_03.24.jpg")), "jpeg-1");
}

// Without a root the two calls answer differently: hasAccess returns false, so a caller can ask
// beforehand, while saveImage throws.
TEST(FolderGallerySaver, NoPicturesFolderIsAReadableError) {
    services::FolderGallerySaver gallery{QString()};
    EXPECT_FALSE(waitForTask(gallery.hasAccess(QStringLiteral("Merivo"))));
    EXPECT_THROW(waitForTask(gallery.saveImage("x", QStringLiteral("Merivo"), QStringLiteral("a.jpg"))),
                 platform::ServiceError);
}
