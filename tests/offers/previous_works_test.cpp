// Photos of earlier works: copies land in the photo folder under the stated names with the
// picked bytes, a taken name is never overwritten, failures leave the list alone, and removing a
// photo deletes only files that really lie inside the photo folder.

#include "offers/offer_editor_page.h"
#include "offers/photo_grid.h"
#include "workspace/photo_folder.h"

#include "screen_harness.h"

#include "core/catalogue.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_image_picker.h"
#include "fakes/fake_path_service.h"
#include "support/test_files.h"
#include "ui/message_bar.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace merivo;
using namespace merivo::test;

namespace {

// Drives the offer editor page over a temporary folder and checks the page's photo list, the bytes
// on disk and the offer handed back on closing. Picker, documents path and clock are fakes the
// page reaches by pointer, so a test can still change them after open(). A test writes the files
// it needs, calls open(), picks or removes photos, then saves or goes back and lets the event loop
// run before it reads the outcome. Leaving the list and leaving the disk are separate events: a
// stored photo's file goes only with a save, while borrowed files and files in use elsewhere stay.
class PreviousWorksTest : public ::testing::Test {
public:
    LanguageScope language{AppLanguage::en};

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against
        // paths under a folder that was not made.
        ASSERT_TRUE(temp.isValid());
        documents = temp.filePath(QStringLiteral("Documents"));
        picked = temp.filePath(QStringLiteral("picked"));
        QDir().mkpath(documents);
        QDir().mkpath(picked);
        paths.setDocumentsFolder(documents);
        // Only the path is set here, the folder is not made. Tests that put files in it by hand
        // call mkpath first, and the cancel test relies on it being absent.
        folder = documents + QStringLiteral("/Merivo/Prethodni radovi");
        // The clock is set in milliseconds while file names carry microseconds: 1718000000000
        // becomes the stamp 1718000000000000.
        clock.set(QDateTime::fromMSecsSinceEpoch(1718000000000, Qt::UTC));
    }

    // `photos` is what the offer lists on opening. `borrowed` marks those of them whose files
    // belong to another offer, and `inUseElsewhere` answers, per path, whether another stored
    // offer lists it. Each call replaces `outcome`, so a test that opens several pages sees the
    // result of the last one.
    OfferEditorPage* open(const QStringList& photos = {}, const QStringList& borrowed = {},
                          std::function<bool(const QString&)> inUseElsewhere = {}) {
        Offer offer;
        offer.number = QStringLiteral("01/06.24");
        offer.previousWorks = photos;
        OfferEditorServices services{&picker, &paths, &clock};
        auto* page = new OfferEditorPage(offer, {}, CompanySettings(), services, harness.navigator(), {});
        EditorHooks hooks;
        hooks.borrowedPhotos = borrowed;
        hooks.photoInUseElsewhere = std::move(inUseElsewhere);
        page->setHooks(hooks);
        outcome = harness.launch<Offer>(page);
        return page;
    }
    // Picks `files` through the "addPhotos" button and waits until the copies are done.
    void pick(OfferEditorPage* page, const QStringList& files) {
        // The answer has to be in place before the click, because the click is what opens the
        // picker.
        picker.answer(files);
        const qsizetype before = page->previousWorks().size();
        const int calls = paths.calls;
        click(byName<QPushButton>(page, text::trc("addPhotos")));
        // Three things end the wait: the list changed size, a message appeared, or an empty pick
        // left the path service untouched. An empty pick that did ask for the path meets none of
        // them and fails by timeout. A message still showing from an earlier pick would end the
        // wait at once, so pick on a page without one.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return page->previousWorks().size() != before || page->messageBar()->isVisibleTo(page) ||
                   (files.isEmpty() && paths.calls == calls);
        }));
    }
    // Sources lie in `picked`, outside the photo folder, so a file found in `folder` after a pick
    // can only be a copy.
    QString pickedFile(const char* name, const QByteArray& bytes) {
        QString path = picked + QLatin1Char('/') + QString::fromUtf8(name);
        writeFileBytes(path, bytes);
        return path;
    }

    // Declared before the harness and the fakes, so it is destroyed after them and the files stay
    // in place while they shut down.
    QTemporaryDir temp;
    QString documents;
    QString picked;
    QString folder;
    ScreenHarness harness;
    FakeClock clock;
    FakeImagePicker picker;
    FakePathService paths;
    // `done` tells that the page has closed, `result` holds the offer only if it was saved. Going
    // back gives `done` with an empty `result`.
    std::shared_ptr<Outcome<Offer>> outcome;
};

TEST_F(PreviousWorksTest, PickedPhotosAreCopiedUnderStampedNamesInPickOrder) {
    OfferEditorPage* page = open();
    // The three names cover the extension rule: .PNG is lowered to .png, .jpg stays, and .webp is
    // stored as .jpg.
    const QStringList files = {pickedFile("A.PNG", "png bytes"), pickedFile("b.jpg", "jpg bytes"),
                               pickedFile("c.webp", "webp bytes")};
    pick(page, files);
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_TRUE(picker.requests[0].multiple);
    EXPECT_EQ(picker.requests[0].maxWidth, 1800);
    EXPECT_EQ(picker.requests[0].quality, 90);

    const QString stamp = QStringLiteral("1718000000000000");
    const QStringList expected = {folder + QStringLiteral("/rad_") + stamp + QStringLiteral("_0.png"),
                                  folder + QStringLiteral("/rad_") + stamp + QStringLiteral("_1.jpg"),
                                  folder + QStringLiteral("/rad_") + stamp + QStringLiteral("_2.jpg")};
    EXPECT_EQ(page->previousWorks(), expected);
    EXPECT_EQ(fileBytes(expected[0]), QByteArray("png bytes"));
    // The .webp photo changes its extension only: its bytes arrive as picked, not converted.
    EXPECT_EQ(fileBytes(expected[2]), QByteArray("webp bytes"));
    // Nothing but the photos: no temporary file is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(page->photoGrid()->rowCount(), 1);

    // A second batch is numbered from 0 again; with the clock standing still, the stamp moves on
    // instead of overwriting the first batch's photo.
    pick(page, {pickedFile("d.png", "second")});
    ASSERT_EQ(page->previousWorks().size(), 4);
    // The second pick must be a .png to collide: its first choice, rad_1718000000000000_0.png, is
    // already taken by A.PNG's copy, so the stamp goes up by one.
    EXPECT_EQ(page->previousWorks()[3], folder + QStringLiteral("/rad_1718000000000001_0.png"));
    EXPECT_EQ(fileBytes(expected[0]), QByteArray("png bytes"));
    // Three photos filled one row, the fourth starts a second.
    EXPECT_EQ(page->photoGrid()->rowCount(), 2);

    click(byName<QToolButton>(page, text::trc("save")));
    ScreenHarness::settle();
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->previousWorks.size(), 4);
}

TEST_F(PreviousWorksTest, CancellingThePickerChangesNothing) {
    OfferEditorPage* page = open();
    pick(page, {});
    EXPECT_TRUE(page->previousWorks().isEmpty());
    EXPECT_FALSE(page->messageBar()->isVisibleTo(page));
    EXPECT_FALSE(page->photoGrid()->isVisibleTo(page));
    // The photo folder is made only once there is something to copy, so a cancelled pick leaves no
    // empty folder.
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(PreviousWorksTest, FailuresShowJpgErrorAndKeepTheList) {
    struct Case {
        const char* what;
        // Takes the fixture as a PreviousWorksTest&, which compiles because its members are
        // public: a derived test may not reach protected members through a base reference.
        std::function<void(PreviousWorksTest&)> arrange;
        const char* description; // expected after "jpgError: ", or nullptr when only the prefix is checked
    };
    const Case cases[] = {
        {"picker fails", [](PreviousWorksTest& t) { t.picker.failNext(QStringLiteral("dialog broke")); },
         "dialog broke"},
        {"no documents folder", [](PreviousWorksTest& t) { t.paths.fail(QStringLiteral("no documents")); },
         "no documents"},
        {"folder cannot be made",
         [](PreviousWorksTest& t) {
             // A file where the "Merivo" folder should be.
             writeFileBytes(t.documents + QStringLiteral("/Merivo"), "in the way");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page per case, so the message checked below cannot be left over from the case
        // before. The listed path needs no file behind it.
        OfferEditorPage* page = open({QStringLiteral("/kept.jpg")});
        c.arrange(*this);
        pick(page, {pickedFile("e.jpg", "bytes")});
        EXPECT_EQ(page->previousWorks(), QStringList{QStringLiteral("/kept.jpg")});
        const QString prefix = text::trc("jpgError") + QStringLiteral(": ");
        EXPECT_TRUE(page->messageBar()->text().startsWith(prefix)) << page->messageBar()->text().toStdString();
        if (c.description) {
            EXPECT_EQ(page->messageBar()->text(), prefix + QString::fromUtf8(c.description));
        }
        page->goBack();
        ScreenHarness::settle();
        // Assigned in place because the services hold the address of `paths`. This clears the
        // failure and restores the documents folder for the next case.
        paths = FakePathService(documents);
        // Clears the blocking file of the last case. In the others there is nothing to remove and
        // the call just returns false.
        QFile::remove(documents + QStringLiteral("/Merivo"));
    }
}

TEST_F(PreviousWorksTest, RemovingDeletesOnlyFilesInsideThePhotoFolder) {
    QDir().mkpath(folder);
    const QString inside = folder + QStringLiteral("/rad_1_0.jpg");
    writeFileBytes(inside, "ours");
    const QString outside = temp.filePath(QStringLiteral("elsewhere.jpg"));
    writeFileBytes(outside, "not ours");
    // Starts with the photo folder's path yet leaves it: the three steps up pass Merivo and
    // Documents and reach the temporary folder, so this is `outside` again. Comparing path
    // prefixes alone would take it for one of ours.
    const QString viaDotDot = folder + QStringLiteral("/../../../elsewhere.jpg");
    const QString link = folder + QStringLiteral("/rad_2_0.jpg");
    // The opposite trap: the link itself lies in the photo folder, but the file it leads to does
    // not.
    ASSERT_TRUE(QFile::link(outside, link));
    const QString missing = folder + QStringLiteral("/rad_3_0.jpg");

    OfferEditorPage* page = open({inside, viaDotDot, link, outside, missing});
    // The first tile is taken anew each time, since every removal moves the remaining photos up by
    // one.
    for (int i = 0; i < 5; ++i)
        click(page->photoGrid()->tiles()[0]->closeButton());
    EXPECT_TRUE(page->previousWorks().isEmpty());
    EXPECT_FALSE(page->photoGrid()->isVisibleTo(page));
    EXPECT_FALSE(page->messageBar()->isVisibleTo(page));
    // The stored offer still lists them until the offer is saved without them.
    EXPECT_TRUE(QFile::exists(inside));

    page->_save();
    ScreenHarness::settle(); // the opener resumes from the event loop
    ASSERT_TRUE(outcome->result);
    EXPECT_TRUE(outcome->result->previousWorks.isEmpty());
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_EQ(fileBytes(outside), QByteArray("not ours"));
}

TEST_F(PreviousWorksTest, LeavingWithoutSavingKeepsTheFilesTheStoredOfferLists) {
    QDir().mkpath(folder);
    const QString stored = folder + QStringLiteral("/rad_1_0.jpg");
    writeFileBytes(stored, "stored");
    OfferEditorPage* page = open({stored});
    pick(page, {pickedFile("new.jpg", "new")});
    ASSERT_EQ(page->previousWorks().size(), 2);
    // Kept as a copy, because the path leaves the list with the click below and is still needed to
    // check the file.
    const QString added = page->previousWorks().at(1);

    // Each remove button names its photo for a screen reader.
    EXPECT_EQ(page->photoGrid()->tiles()[1]->closeButton()->accessibleName(), QStringLiteral("Remove photo 2"));
    // A photo picked in this editor is listed nowhere else: removing it deletes its file at once.
    click(page->photoGrid()->tiles()[1]->closeButton());
    EXPECT_FALSE(QFile::exists(added));
    // The stored photo is now dropped from the list too, so that only leaving without saving can
    // account for its file surviving.
    click(page->photoGrid()->tiles()[0]->closeButton());
    EXPECT_TRUE(page->previousWorks().isEmpty());

    page->goBack();
    ScreenHarness::settle();
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->result);
    EXPECT_EQ(fileBytes(stored), QByteArray("stored"));
}

TEST_F(PreviousWorksTest, TilesDecodeEachPhotoOnceAtTileSize) {
    QDir().mkpath(folder);
    // Wide on purpose, 3:2 and far larger than a tile, so a square, small thumbnail shows that the
    // image was really reduced.
    QImage large(2400, 1600, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QStringList photos;
    for (int i = 0; i < 4; ++i) {
        photos.append(folder + QStringLiteral("/rad_9_%1.jpg").arg(i));
        ASSERT_TRUE(large.save(photos.last(), "JPG"));
    }
    OfferEditorPage* page = open(photos);
    EXPECT_EQ(page->photoGrid()->rowCount(), 2);
    // A reopened offer's grid is as tall as its rows at the width it got: the second row is whole.
    const PhotoGrid* grid = page->photoGrid();
    EXPECT_EQ(grid->height(), grid->heightForWidth(grid->width()));
    for (const PhotoTile* tile : grid->tiles())
        EXPECT_TRUE(grid->rect().contains(tile->geometry())) << tile->geometry().bottom() << " > " << grid->height();
    // Decoding goes on after the page has opened. Both the thumbnail and the count below need it
    // finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->thumbnails().isPending(); }));
    const QImage thumbnail = page->thumbnails().thumbnail(photos[0]);
    EXPECT_EQ(thumbnail.width(), thumbnail.height());
    EXPECT_LE(thumbnail.width(), ThumbnailCache::edge + 1);

    // Removing one photo rebuilds the grid without decoding the others again.
    click(page->photoGrid()->tiles()[3]->closeButton());
    page->photoGrid()->grab();
    // The grab makes the remaining tiles paint. Decoding those three again would bring the count
    // to 7 instead of 4.
    EXPECT_EQ(page->thumbnails().decodeCount(), 4);
    EXPECT_EQ(page->photoGrid()->rowCount(), 1);
}

} // namespace

TEST_F(PreviousWorksTest, ADuplicateCopiesTheOriginalsPhotosItKeepsAndNeverDeletesThem) {
    QDir().mkpath(folder);
    const QString kept = folder + QStringLiteral("/rad_1_0.png");
    const QString dropped = folder + QStringLiteral("/rad_1_1.jpg");
    writeFileBytes(kept, "kept bytes");
    writeFileBytes(dropped, "dropped bytes");
    OfferEditorPage* page = open({kept, dropped}, {kept, dropped});

    // Neither this nor the save may delete the file, since both photos were passed as borrowed.
    page->_removePreviousWork(1);
    EXPECT_EQ(page->previousWorks(), QStringList({kept}));
    EXPECT_TRUE(QFile::exists(dropped)); // the original offer's file stays

    page->_save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 5000));
    ASSERT_TRUE(outcome->result);
    ASSERT_EQ(outcome->result->previousWorks.size(), 1);
    const QString copy = outcome->result->previousWorks[0];
    // The copy is named like a fresh pick, from the clock and its place in the batch, and keeps
    // the source's .png.
    EXPECT_EQ(copy, folder + QStringLiteral("/rad_1718000000000000_0.png"));
    EXPECT_EQ(fileBytes(copy), QByteArray("kept bytes"));
    EXPECT_EQ(fileBytes(kept), QByteArray("kept bytes"));
    // Saved without it, the duplicate still leaves the original offer's file alone.
    EXPECT_EQ(fileBytes(dropped), QByteArray("dropped bytes"));
}

TEST_F(PreviousWorksTest, SavingWithoutAPhotoKeepsAFileAnotherStoredOfferLists) {
    QDir().mkpath(folder);
    const QString shared = folder + QStringLiteral("/rad_1_0.jpg");
    const QString own = folder + QStringLiteral("/rad_2_0.jpg");
    writeFileBytes(shared, "shared");
    writeFileBytes(own, "own");
    // An offer copied by an earlier version lists the same file as its source.
    OfferEditorPage* page = open({shared, own}, {}, [&](const QString& path) { return path == shared; });
    // Last index first: removing 0 first would move `own` to 0 and leave 1 out of range.
    page->_removePreviousWork(1);
    page->_removePreviousWork(0);
    page->_save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 5000));
    ASSERT_TRUE(outcome->result);
    EXPECT_TRUE(outcome->result->previousWorks.isEmpty());
    EXPECT_EQ(fileBytes(shared), QByteArray("shared"));
    // `own` is the control: without it, a save that deleted nothing at all would pass too.
    EXPECT_FALSE(QFile::exists(own));
}

TEST_F(PreviousWorksTest, ADuplicateWhosePhotosCannotBeCopiedStaysOpenWithAMessage) {
    // Never written, so the copy a borrowed photo needs on save must fail.
    const QString missing = folder + QStringLiteral("/rad_gone.jpg");
    OfferEditorPage* page = open({missing}, {missing});
    page->_save();
    // Waits for the message rather than for `done`, which must stay false: a failed copy keeps the
    // page open and its list as it was.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->messageBar()->isVisibleTo(page); }, 5000));
    EXPECT_TRUE(page->messageBar()->text().startsWith(text::trc("jpgError") + QStringLiteral(": ")));
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(page->previousWorks(), QStringList({missing}));
}
