// The four exports of the preview screen with fake platform services: what each hands to the
// outside (names, MIME type, folder, album, job name, the compose address) and every message the
// user gets. The PDF is the real document.

#include "core/app_language.h"
#include "core/catalogue.h"
#include "export_texts.h"
#include "fakes/fake_export_services.h"
#include "preview_page.h"
#include "ui/message_bar.h"

#include <QBuffer>
#include <QImageReader>
#include <QPushButton>
#include <QTest>

#include <QSet>

#include <gtest/gtest.h>

using namespace merivo;

namespace {

// Looks the text up in the language set at the time of the call, so a test that changes the
// language has to call this afterwards.
QString tr(const char* key) {
    return text::trc(key);
}

// One offer, fake services and a preview page made on first use. Tests change the offer, the
// settings or a fake first and then call run(), which builds the page if needed. The services hold
// plain pointers to the fakes, which live in the fixture beside them.
struct ExportFixture : ::testing::Test {
    ExportFixture() {
        currentAppLanguage = AppLanguage::hr;
        offer.number = QStringLiteral("01/03.24");
        offer.client = QStringLiteral("Kupac");
        OfferItem item;
        item.description = QStringLiteral("Žbukanje");
        item.quantity = 2;
        item.unitPrice = 100;
        offer.items = {item};
        services.downloads = &downloads;
        services.gallery = &gallery;
        services.printing = &printing;
        services.urlLauncher = &launcher;
        // An A4 page at 150 dpi: 8.27 by 11.69 inches give 1240 by 1754 pixels. The fake printing
        // service hands it out as the rasterised page.
        QImage page(1240, 1754, QImage::Format_RGB32);
        page.fill(Qt::white);
        printing.rasters = {page};
    }
    // The language is global and outlives the fixture; without this, a test that ends in another
    // language would change the texts of the next one.
    ~ExportFixture() override { currentAppLanguage = AppLanguage::hr; }

    // Builds the page once and then returns the same one. Tests that go through several cases call
    // m_page.reset() so that the next case starts with a new page and no message left from the
    // last.
    PreviewPage& page() {
        if (!m_page)
            m_page = std::make_unique<PreviewPage>(offer, settings, services);
        return *m_page;
    }
    // Runs an export to its end and gives the message it left.
    template <typename Export> QString run(Export exportAction) {
        // The page is fetched before the export starts, and the export is a coroutine that returns
        // while its work is still pending. The event loop therefore runs until the page is no
        // longer busy, for at most 20 seconds, and the message is read after that.
        PreviewPage& preview = page();
        (preview.*exportAction)();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.busy(); }, 20000));
        return preview.messageBar()->text();
    }

    Offer offer;
    CompanySettings settings;
    test::FakeDownloadsSaver downloads;
    test::FakeGallerySaver gallery;
    test::FakePrinting printing;
    test::FakeUrlLauncher launcher;
    AppServices services;
    // Declared last so that it is destroyed first, while the offer and the fakes it works with
    // still exist.
    std::unique_ptr<PreviewPage> m_page;
};

} // namespace

TEST(ExportTexts, FileNamesReplaceSlashesOnly) {
    EXPECT_EQ(exportFileName(QStringLiteral("01/03.24"), QStringLiteral("pdf")), QStringLiteral("ponuda_01_03.24.pdf"));
    EXPECT_EQ(exportFileName(QStringLiteral("01/03.24"), QStringLiteral("jpg")), QStringLiteral("ponuda_01_03.24.jpg"));
    // The saver, not the name, deals with characters a file name cannot hold.
    EXPECT_EQ(exportFileName(QStringLiteral("7/1:2"), QStringLiteral("pdf")), QStringLiteral("ponuda_7_1:2.pdf"));
}

// A right-to-left override (U+202E) in a number would make "ponuda_1<RLO>fdp.exe.pdf" read as an
// .exe; format characters never reach a file name.
TEST(ExportTexts, FileNamesDropFormatCharacters) {
    const struct {
        // UTF-16, with the invisible characters written as escapes. U+E0001 takes two units, so a
        // filter that looked at one unit at a time would see two surrogates and let it through.
        const char16_t* number;
        const char* name;
    } cases[] = {
        {u"1\u202Efdp.exe", "ponuda_1fdp.exe.pdf"},
        {u"\u202A\u202B\u202C\u202D2", "ponuda_2.pdf"},
        {u"3\u2066\u2067\u2068\u2069/4", "ponuda_3_4.pdf"},
        {u"\u200B5\uFEFF\u00AD", "ponuda_5.pdf"},
        {u"Šime\U000E0001", "ponuda_Šime.pdf"}, // a format character outside the first plane
    };
    // Format characters are removed without a substitute, while the slash still becomes an
    // underscore: in the third case the four marks vanish and "/4" gives "_4".
    for (const auto& c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf16(c.number), QStringLiteral("pdf")), QString::fromUtf8(c.name))
            << c.name;
}

// A number of hundreds of characters gave a name no file system holds ("No such file or
// directory"): the name is cut to exportStemLimit bytes before the extension, and numbers that
// differ only past the cut keep names of their own.
TEST(ExportTexts, LongNumbersGiveNamesTheDiskHoldsAndThatStayDistinct) {
    // The second number is this one plus a digit far past the cut. Cutting alone would give both
    // the same name, and the second file would take the place of the first or be renamed by the
    // saver.
    const QString longAscii = QString(300, QLatin1Char('7'));
    const QString longCroatian = QStringLiteral("č").repeated(150) + QStringLiteral("ž"); // 2 bytes each
    QSet<QString> names;
    const QStringList numbers{longAscii, longAscii + QLatin1Char('8'), longCroatian, longCroatian + QLatin1Char('8'),
                              QStringLiteral("😀").repeated(80)};
    for (const QString& number : numbers) {
        const QString name = exportFileName(number, QStringLiteral("pdf"));
        EXPECT_TRUE(name.endsWith(QLatin1String(".pdf")));
        // The limit counts UTF-8 bytes, not characters, so the stem is measured after conversion
        // and without the four characters of ".pdf".
        const QByteArray stem = name.chopped(4).toUtf8();
        EXPECT_LE(stem.size(), exportStemLimit) << name.toStdString();
        // A character takes up to four bytes, so stopping before one that does not fit leaves at
        // most three bytes unused.
        EXPECT_GE(stem.size(), exportStemLimit - 3) << name.toStdString(); // cut only to a whole character
        EXPECT_EQ(QString::fromUtf8(stem).toUtf8(), stem) << "a character was split";
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 5);
    // A name that fits is left as it is.
    const QString fits = QString(exportStemLimit - 7, QLatin1Char('1'));
    EXPECT_EQ(exportFileName(fits, QStringLiteral("pdf")), QStringLiteral("ponuda_") + fits + QStringLiteral(".pdf"));
}

// The encoding is that of web forms: a space becomes a plus, other characters go out as
// percent-encoded UTF-8 bytes, and the marks in the third case stay as they are. A line feed is
// %0A.
TEST(ExportTexts, FormEncodingKeepsSpacesAndCroatianLettersIntact) {
    const struct {
        QString text;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("PONUDA 01/03.24"), "PONUDA+01%2F03.24"},
        {QStringLiteral("čćžšđ ČĆŽŠĐ"), "%C4%8D%C4%87%C5%BE%C5%A1%C4%91+%C4%8C%C4%86%C5%BD%C5%A0%C4%90"},
        {QStringLiteral("-_.!~*'()"), "-_.!~*'()"},
        {QStringLiteral("a+b&c=d?e#f%g"), "a%2Bb%26c%3Dd%3Fe%23f%25g"},
        {QStringLiteral(".\n\n"), ".%0A%0A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formEncode(c.text), c.encoded) << c.text.toStdString();
        // What the browser reads back is the text itself.
        EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray(c.encoded).replace('+', ' ')), c.text);
    }
}

// The message has two lines, the translated sentence and the name of the saved file. That name
// comes from the saver's answer, here "saved.pdf", and not from the name asked for.
TEST_F(ExportFixture, SavePdfStoresTheDocumentAsPonudaInMerivo) {
    EXPECT_EQ(run(&PreviewPage::_savePdf), tr("pdfSaved") + QStringLiteral("\nsaved.pdf"));
    ASSERT_EQ(downloads.calls.size(), 1);
    const auto& call = downloads.calls.front();
    EXPECT_EQ(call.fileName, QStringLiteral("ponuda_01_03.24.pdf"));
    EXPECT_EQ(call.mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(call.subFolder, QStringLiteral("Merivo"));
    EXPECT_TRUE(call.bytes.startsWith("%PDF")) << call.bytes.left(16).toStdString();
}

TEST_F(ExportFixture, SavePdfTellsWhetherTheFileLandedSomewhere) {
    const struct {
        const char* name;
        // The fields are name, uri and path. A path or a uri proves that the file landed
        // somewhere; a name alone does not and counts as not saved. A uri that is no local file
        // gives no usable name, so the message falls back to the name asked for.
        std::optional<platform::SavedFile> answer;
        // When set, the fake saver fails with this text, and the message carries it after the
        // general error.
        QString failure;
        QString message;
    } cases[] = {
        // The message names the file as the saver named it, which may not be the name asked for.
        {"a path",
         platform::SavedFile{std::nullopt, std::nullopt, QStringLiteral("/d/a (2).pdf")},
         {},
         tr("pdfSaved") + QStringLiteral("\na (2).pdf")},
        {"a uri",
         platform::SavedFile{std::nullopt, QStringLiteral("file:///d/a.pdf"), std::nullopt},
         {},
         tr("pdfSaved") + QStringLiteral("\na.pdf")},
        {"a uri that is no file",
         platform::SavedFile{std::nullopt, QStringLiteral("content://downloads/7"), std::nullopt},
         {},
         tr("pdfSaved") + QStringLiteral("\nponuda_01_03.24.pdf")},
        {"a name only",
         platform::SavedFile{QStringLiteral("a.pdf"), std::nullopt, std::nullopt},
         {},
         tr("pdfNotSaved")},
        {"nothing", std::nullopt, {}, tr("pdfNotSaved")},
        {"a failure", std::nullopt, QStringLiteral("Disk full"), tr("pdfError") + QStringLiteral(": Disk full")},
    };
    for (const auto& c : cases) {
        m_page.reset();
        downloads.answer = c.answer;
        downloads.failure = c.failure;
        EXPECT_EQ(run(&PreviewPage::_savePdf), c.message) << c.name;
    }
}

TEST_F(ExportFixture, ADocumentThatCannotBeBuiltIsReportedAndNothingIsSaved) {
    // Valid Base64 of something that is no picture: the decoding succeeds, so the failure comes
    // later, while the PDF is being built and before the saver is reached.
    settings.logoData = QString::fromLatin1(QByteArray("not a picture").toBase64());
    const QString message = run(&PreviewPage::_savePdf);
    EXPECT_TRUE(message.startsWith(tr("pdfError") + QStringLiteral(": Exception: "))) << message.toStdString();
    EXPECT_TRUE(downloads.calls.isEmpty());
}

// A successful and a cancelled print both leave the message bar empty, because the user has
// already seen the outcome in the print dialog; a failure is reported.
TEST_F(ExportFixture, PrintHandsTheDocumentWithTheJobNameAndSaysNothing) {
    const struct {
        AppLanguage language;
        QString jobName;
    } cases[] = {{AppLanguage::hr, QStringLiteral("PONUDA 01/03.24")},
                 {AppLanguage::en, QStringLiteral("OFFER 01/03.24")}};
    for (const auto& c : cases) {
        // Set before the page is built, since the job name starts with the word for an offer in
        // the current language.
        currentAppLanguage = c.language;
        printing.printCalls.clear();
        m_page.reset();
        printing.printed = c.language == AppLanguage::hr; // printed, then cancelled: no message either way
        EXPECT_EQ(run(&PreviewPage::_print), QString());
        ASSERT_EQ(printing.printCalls.size(), 1);
        EXPECT_EQ(printing.printCalls.front().jobName, c.jobName);
        EXPECT_TRUE(printing.printCalls.front().document.startsWith("%PDF"));
    }
    m_page.reset();
    printing.failure = QStringLiteral("No printer");
    EXPECT_EQ(run(&PreviewPage::_print), tr("printError") + QStringLiteral(": No printer"));
}

// The PDF is built first, its first page is rasterised at 150 dpi, and that picture is encoded as
// JPEG and handed to the gallery.
TEST_F(ExportFixture, SaveJpgPutsTheFirstPageAsJpegIntoTheAlbum) {
    gallery.access = false; // access is asked for, and the picture is saved whatever the answer
    EXPECT_EQ(run(&PreviewPage::_saveJpg), tr("jpgSaved") + QStringLiteral("\nponuda_01_03.24.jpg"));

    ASSERT_EQ(printing.rasterCalls.size(), 1);
    // Pages count from zero, so this asks for the first page and no other.
    EXPECT_EQ(printing.rasterCalls.front().pages, QList<int>{0});
    EXPECT_EQ(printing.rasterCalls.front().dpi, 150);
    EXPECT_TRUE(printing.rasterCalls.front().pdf.startsWith("%PDF"));
    EXPECT_EQ(gallery.accessRequests, 1);
    ASSERT_EQ(gallery.saves.size(), 1);
    EXPECT_EQ(gallery.saves.front().album, QStringLiteral("Merivo"));
    EXPECT_EQ(gallery.saves.front().fileName, QStringLiteral("ponuda_01_03.24.jpg"));
    QByteArray jpeg = gallery.saves.front().bytes;
    QBuffer buffer(&jpeg);
    // The buffer has no file name to go by, so the format is found from the bytes themselves. The
    // size shows that the raster was passed on without scaling.
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(1240, 1754));
}

TEST_F(ExportFixture, SaveJpgFailuresNameTheJpgErrorTwiceWhenTheConversionFails) {
    // English keeps its fixed wording; the other languages say it in theirs.
    const std::pair<AppLanguage, const char*> conversionFailed[] = {{AppLanguage::hr, "pretvorba nije uspjela."},
                                                                    {AppLanguage::en, "conversion failed."},
                                                                    {AppLanguage::de, "Umwandlung fehlgeschlagen."},
                                                                    {AppLanguage::it, "conversione non riuscita."},
                                                                    {AppLanguage::sl, "pretvorba ni uspela."}};
    printing.rasters.clear(); // the rasteriser delivers no page
    for (const auto& [language, failed] : conversionFailed) {
        currentAppLanguage = language;
        m_page.reset();
        // Looked up after the language change. The same text appears twice because the failed
        // conversion raises an error that already begins with it, and the report puts it in front
        // again: "X: Exception: X: conversion failed."
        const QString jpgError = tr("jpgError");
        EXPECT_EQ(run(&PreviewPage::_saveJpg), jpgError + QStringLiteral(": Exception: ") + jpgError +
                                                   QStringLiteral(": ") + QString::fromUtf8(failed));
    }
    EXPECT_TRUE(gallery.saves.isEmpty());

    currentAppLanguage = AppLanguage::hr;
    const QString jpgError = tr("jpgError");
    m_page.reset();
    // The page has to be put back, or the conversion would fail again and the gallery's own
    // failure would not be reached. The gallery's text follows the error directly, without the
    // word "Exception".
    printing.rasters = {QImage(100, 140, QImage::Format_RGB32)};
    gallery.failure = QStringLiteral("Album is full");
    EXPECT_EQ(run(&PreviewPage::_saveJpg), jpgError + QStringLiteral(": Album is full"));
}

// The fixture sets no mail program, so the e-mail export opens a compose page in the browser. Such
// a page cannot take an attachment, so the text just says where the PDF is. The offer has no
// client address, and the link has no recipient part.
TEST_F(ExportFixture, EmailOpensTheComposePageWithSubjectAndText) {
    EXPECT_EQ(run(&PreviewPage::_emailPdf), QString());
    ASSERT_EQ(launcher.launched.size(), 1);
    EXPECT_EQ(
        launcher.launched.front().toEncoded(),
        QByteArray("https://mail.google.com/mail/?view=cm&fs=1&su=PONUDA+01%2F03.24"
                   "&body=Ponuda+01%2F03.24.%0A%0APDF+ponude+je+sa%C4%8Duvan+u+folderu+Downloads+%2F+Preuzimanja."));
    EXPECT_TRUE(downloads.calls.isEmpty()); // nothing is built or saved
    EXPECT_TRUE(printing.rasterCalls.isEmpty());
}

TEST_F(ExportFixture, SavedFilesAreOfferedInTheirFolder) {
    const struct {
        const char* name;
        QCoro::Task<> (PreviewPage::*exportAction)();
        // The folder that holds the saved file: the PDF's path is "/saved.pdf", so its folder is
        // the root; the picture's folder is that of the album.
        QUrl folder;
    } cases[] = {
        {"pdf", &PreviewPage::_savePdf, QUrl::fromLocalFile(QStringLiteral("/"))},
        {"jpg", &PreviewPage::_saveJpg, QUrl::fromLocalFile(QStringLiteral("/pictures/Merivo"))},
    };
    for (const auto& c : cases) {
        m_page.reset();
        launcher.launched.clear();
        run(c.exportAction);
        ui::MessageBar* bar = page().messageBar();
        // The page is not shown on a screen here, so isVisible() would be false for any widget.
        // isVisibleTo() asks whether the button would show if the bar did.
        ASSERT_TRUE(bar->actionButton()->isVisibleTo(bar)) << c.name;
        EXPECT_EQ(bar->actionButton()->text(), tr("showInFolder"));
        // One click both opens the folder and closes the message, as the next two checks confirm.
        bar->actionButton()->click();
        EXPECT_EQ(launcher.launched, QList<QUrl>{c.folder}) << c.name;
        EXPECT_FALSE(bar->isVisibleTo(&page())) << c.name;
    }
    // Nothing to show when the saver did not tell where the file went.
    m_page.reset();
    // The saver names a uri, so the PDF counts as saved, but it is no local file and there is no
    // folder to open.
    downloads.answer = platform::SavedFile{QStringLiteral("a.pdf"), QStringLiteral("content://downloads/7"), {}};
    run(&PreviewPage::_savePdf);
    EXPECT_FALSE(page().messageBar()->actionButton()->isVisibleTo(page().messageBar()));
}

TEST_F(ExportFixture, EmailWithAMailProgramAttachesThePdfSavedAsByTheSaveButton) {
    test::FakeMailProgram mail;
    services.mailProgram = &mail;
    // The blanks around the address are there to be trimmed; the draft below must hold the bare
    // address.
    offer.clientEmail = QStringLiteral(" kupac@primjer.hr ");

    // The PDF is saved before the draft is made, because the mail program attaches a file by its
    // path. The user therefore gets the same message as from the save button.
    EXPECT_EQ(run(&PreviewPage::_emailPdf), tr("pdfSaved") + QStringLiteral("\nsaved.pdf"));

    ASSERT_EQ(downloads.calls.size(), 1);
    EXPECT_EQ(downloads.calls.front().fileName, QStringLiteral("ponuda_01_03.24.pdf"));
    EXPECT_EQ(downloads.calls.front().subFolder, QStringLiteral("Merivo"));
    EXPECT_TRUE(downloads.calls.front().bytes.startsWith("%PDF"));
    ASSERT_EQ(mail.drafts.size(), 1);
    const platform::MailDraft& draft = mail.drafts.front();
    EXPECT_EQ(draft.recipient, QStringLiteral("kupac@primjer.hr"));
    // The path the saver answered with, so the draft attaches the file where it really landed,
    // even if the saver gave it another name.
    EXPECT_EQ(draft.attachmentPath, QStringLiteral("/saved.pdf"));
    EXPECT_EQ(draft.subject, QStringLiteral("PONUDA 01/03.24"));
    EXPECT_EQ(draft.body, emailBody(offer.number));
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(ExportFixture, EmailFallsBackToTheComposePageWithTheRecipient) {
    // The plus in the address must go out as %2B, or the page would read it back as a space and
    // the mail would go to another address.
    const QByteArray composePage = "https://mail.google.com/mail/?view=cm&fs=1&to=kupac%2Bured%40primjer.hr"
                                   "&su=PONUDA+01%2F03.24&body=";
    const struct {
        const char* name;
        bool withMailProgram;
        bool registered;
        bool opens;
        // Whether a mail program is registered is known before anything is saved, so the first two
        // cases save nothing. In the third the PDF is already saved when the program fails to
        // open, and the compose page still follows.
        int saved; // PDFs saved on the way
    } cases[] = {
        {"no mail program service", false, true, true, 0},
        {"no mail program registered", true, false, true, 0},
        {"the mail program does not open", true, true, false, 1},
    };
    for (const auto& c : cases) {
        m_page.reset();
        downloads.calls.clear();
        launcher.launched.clear();
        test::FakeMailProgram mail;
        mail.registered = c.registered;
        mail.opens = c.opens;
        services.mailProgram = c.withMailProgram ? &mail : nullptr;
        offer.clientEmail = QStringLiteral("kupac+ured@primjer.hr");

        run(&PreviewPage::_emailPdf);

        ASSERT_EQ(launcher.launched.size(), 1) << c.name;
        EXPECT_TRUE(launcher.launched.front().toEncoded().startsWith(composePage))
            << c.name << ": " << launcher.launched.front().toEncoded().toStdString();
        EXPECT_EQ(downloads.calls.size(), c.saved) << c.name;
        // The fake lives for one round of the loop while the services live on, so the pointer is
        // taken back before the fake is gone.
        services.mailProgram = nullptr;
    }
}

TEST_F(ExportFixture, EmailWithoutAHandlerSaysSo) {
    // With no mail program and a browser that does not open, no way is left, and the user has to
    // be told.
    launcher.opens = false;
    EXPECT_EQ(run(&PreviewPage::_emailPdf),
              tr("sendError") + QStringLiteral(": Exception: Nije moguće otvoriti e-mail program."));
}

TEST_F(ExportFixture, AnExportOutlivingItsScreenFinishesWithoutTouchingIt) {
    // Makes the fake saver wait in the middle of a save, so the test can act while the export is
    // under way.
    downloads.held.hold();
    // Started directly, not through run(), which would wait for an end that cannot come while the
    // saver is held.
    page()._savePdf();
    // The real PDF is built before the saver is reached, hence the long limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.held.waiting(); }, 20000));

    m_page.reset(); // the screen is closed and gone while the saver works
    downloads.held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !downloads.held.waiting(); }));
    // Lets the event loop turn once more, so the rest of the export runs now, with the page
    // already gone. Code that still touched the page would do so here.
    QTest::qWait(0);
    EXPECT_EQ(downloads.calls.size(), 1); // the PDF is still saved
}

// Here the page is left but not destroyed, so its state can be checked afterwards: the export must
// finish without writing a message to a screen the user has closed.
TEST_F(ExportFixture, AClosedScreenShowsNoMessageAndStaysBusy) {
    downloads.held.hold();
    PreviewPage& preview = page();
    preview._savePdf();
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.held.waiting(); }, 20000));

    preview.goBack();
    downloads.held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !downloads.held.waiting(); }));
    QTest::qWait(0);
    EXPECT_TRUE(preview.messageBar()->text().isEmpty());
    // The page stays busy for good once it is closed, so run() would time out on it; the waits
    // above follow the saver instead.
    EXPECT_TRUE(preview.busy());
}

// A draft becomes sent when its PDF is saved or printed or a mail opens, and it stays a draft when
// that fails or is cancelled. Saving a picture does not count, and an accepted offer is not set
// back to sent.
TEST_F(ExportFixture, AnExportThatReachesTheClientMarksADraftAsSent) {
    using Action = QCoro::Task<> (PreviewPage::*)();
    struct Case {
        const char* name;
        Action action;
        // Turns a fake towards failure for one case. Left empty where everything succeeds, and
        // tested before the call, since calling an empty function throws.
        std::function<void(ExportFixture&)> prepare;
        OfferStatus before;
        OfferStatus after;
    } cases[] = {
        {"PDF saved", &PreviewPage::_savePdf, {}, OfferStatus::draft, OfferStatus::sent},
        {"PDF not saved", &PreviewPage::_savePdf, [](ExportFixture& f) { f.downloads.answer = std::nullopt; },
         OfferStatus::draft, OfferStatus::draft},
        {"PDF failed", &PreviewPage::_savePdf,
         [](ExportFixture& f) { f.downloads.failure = QStringLiteral("disk full"); }, OfferStatus::draft,
         OfferStatus::draft},
        {"printed", &PreviewPage::_print, {}, OfferStatus::draft, OfferStatus::sent},
        {"print cancelled", &PreviewPage::_print, [](ExportFixture& f) { f.printing.printed = false; },
         OfferStatus::draft, OfferStatus::draft},
        {"mail opened", &PreviewPage::_emailPdf, {}, OfferStatus::draft, OfferStatus::sent},
        {"mail not opened", &PreviewPage::_emailPdf, [](ExportFixture& f) { f.launcher.opens = false; },
         OfferStatus::draft, OfferStatus::draft},
        {"JPG saved", &PreviewPage::_saveJpg, {}, OfferStatus::draft, OfferStatus::draft},
        {"accepted stays accepted", &PreviewPage::_savePdf, {}, OfferStatus::accepted, OfferStatus::accepted},
    };
    for (const Case& c : cases) {
        m_page.reset();
        // The fakes keep their answers from one case to the next, so all of them are set back to
        // success before the case changes the one it needs.
        downloads.answer = platform::SavedFile{QStringLiteral("saved.pdf"), std::nullopt, QStringLiteral("/saved.pdf")};
        downloads.failure.clear();
        printing.printed = true;
        launcher.opens = true;
        if (c.prepare)
            c.prepare(*this);
        offer.status = c.before;
        run(c.action);
        EXPECT_EQ(offer.status, c.after) << c.name; // the editor's working offer itself
    }
}
