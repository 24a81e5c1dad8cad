// The merivo tool as scripts use it: exit codes, one-line messages, and output written whole or
// not at all.

#include "offer_document.h"
#include "pdf_tools.h"
#include "support/test_data.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end and collects both streams. Another `program` can be given to start a
// copy of the tool from a different folder.
Outcome merivo(const QStringList& arguments, const QString& program = merivo::test::buildPath("merivo")) {
    QProcess process;
    // The tool must choose its own display-less platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform inherited from the test run, such as offscreen, would hide a tool that fails to
    // choose one.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    // Nor may the caller's environment fix Qt's hash seed, which each run draws anew otherwise.
    environment.remove(QStringLiteral("QT_HASH_SEED"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The limit turns a tool that hangs, for example on a FIFO without a writer, into a failed
    // test instead of a suite that stands still.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// GoogleTest makes a new fixture for every test, so each starts with an empty folder holding just
// the two files from SetUp, and nothing one test writes reaches another.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // The quantity is a fraction on purpose: 2.5 is what shows the decimal sign of each
        // language.
        write("offer.json", R"({"number":"03/05.24","date":"15.05.2024.","time":"10:30","client":"Kupac",
            "object":"Kuća","discountPercent":0,"currency":"EUR","vatEnabled":false,"vatPercent":25,
            "items":[{"description":"Pločice","type":"Materijal","quantity":2.5,"unit":"m2","unitPrice":40,"currency":"EUR"}],
            "previousWorks":[]})");
        write("settings_en.json", R"({"name":"Firma","logoData":"","logoPath":"","language":"en"})");
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    // Replaces a file that is already there. ASSERT_TRUE leaves only this helper: after a failed
    // open the test is marked failed but its caller runs on.
    void write(const char* name, const QByteArray& content) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Gives no bytes both for a missing file and for an empty one; tests that must tell these
    // apart ask QFile::exists.
    QByteArray read(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed with its contents when the fixture is destroyed, after a failed test too.
    QTemporaryDir folder;
};

TEST_F(Cli, WritesThePdfInTheChosenLanguage) {
    struct Case {
        const char* name;
        QStringList extra;
        const char* payable;  // the "payable" text of the expected language
        const char* quantity; // 2.5 as the expected language writes it
    };
    // The order of precedence, lowest first: the built-in Croatian, the settings' language, then
    // --language. The last case names "en" in the settings and "de" on the command line, so the
    // text shows which one won.
    const std::vector<Case> cases{
        {"no settings: Croatian", {}, "ZA PLATITI", "2,50"},
        {"the settings' language", {QStringLiteral("--settings"), path("settings_en.json")}, "TOTAL DUE", "2.50"},
        {"--language wins",
         {QStringLiteral("--settings"), path("settings_en.json"), QStringLiteral("--language=de")},
         "ZU ZAHLEN",
         "2,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases write to the same out.pdf, so from the second on a file is there and --force
        // is what lets it be replaced.
        const Outcome run = merivo(QStringList{QStringLiteral("pdf"), QStringLiteral("--offer"), path("offer.json"),
                                               QStringLiteral("--output"), path("out.pdf"), QStringLiteral("--force")}
                                   << c.extra);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QByteArray pdf = read("out.pdf");
        // Stops the case here when no PDF was made, so the text checks are not run on something
        // else.
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        const QString text = merivo::test::pdfText(pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.payable))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.quantity))) << text.toStdString(); // the language's sign
    }
}

// The same offer gives the same bytes in every run of the tool, so a document can be compared or
// checked by its bytes; only the creation date, which the PDF engine takes from the clock, may
// differ. Each run is a process of its own: the order of the fonts in the file once followed Qt's
// hash seed, drawn anew per process, which two runs showed one time in two and eight runs show
// all but always (127 times in 128).
TEST_F(Cli, TheSameOfferGivesTheSameBytesInEveryRun) {
    // Matches dates such as D:20240515103000+02'00'. The hyphen stands last in the brackets so
    // that it means itself and not a range.
    static const QRegularExpression creationDate(QStringLiteral(R"(/CreationDate \(D:[0-9Z+'-]*\))"));
    QByteArray first;
    // With two equally likely orders, all eight runs agree by chance in 2 * (1/2)^8 = 1 of 128
    // cases. Fewer runs would let a changing order slip through more often.
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        const Outcome made =
            merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), path("offer.json"), QStringLiteral("--settings"),
                    path("settings_en.json"), QStringLiteral("--output"), path("run.pdf")});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        // Latin-1 maps each byte to one character and back, so the compressed parts survive the
        // round trip and the byte offsets stay true. UTF-8 would damage them.
        const QString pdf = QString::fromLatin1(read("run.pdf"));
        // The next run is given no --force, so the file has to be gone before it starts.
        ASSERT_TRUE(QFile::remove(path("run.pdf")));
        // With no match the dates would stay in and make the runs differ; with several, more than
        // the one date would be blanked out of the comparison.
        ASSERT_EQ(pdf.count(creationDate), 1);
        const QByteArray undated = QString(pdf).replace(creationDate, QStringLiteral("/CreationDate ()")).toLatin1();
        if (run == 0)
            first = undated;
        // Used for the message alone. It stops at the end of the shorter file, so when one file is
        // merely longer the offset reported is the shorter one's length.
        const auto differ = std::mismatch(first.cbegin(), first.cend(), undated.cbegin(), undated.cend());
        ASSERT_TRUE(undated == first) << "the files differ from byte " << (differ.first - first.cbegin()) << ": "
                                      << first.mid(differ.first - first.cbegin(), 60).toStdString() << " / "
                                      << undated.mid(differ.second - undated.cbegin(), 60).toStdString();
    }
}

// The file is decoded as JPEG explicitly, so another format under the .jpg name would give a null
// image and fail the size check.
TEST_F(Cli, WritesTheFirstPageAsJpeg) {
    const Outcome run = merivo({QStringLiteral("jpg"), QStringLiteral("--offer"), path("offer.json"),
                                QStringLiteral("--output"), path("out.jpg")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray jpeg = read("out.jpg");
    const QImage image = QImage::fromData(jpeg, "JPEG");
    // A4 at 150 dpi: 210 mm / 25.4 * 150 = 1240 and 297 mm / 25.4 * 150 = 1754 pixels.
    EXPECT_EQ(image.size(), QSize(1240, 1754));
    // JPEG has no transparency, so a page drawn on an unfilled image could come out black. The
    // pixel lies in the corner margin, and the limit of 250 leaves room for compression loss.
    EXPECT_GT(qGray(image.pixel(5, 5)), 250); // white paper, not black
}

TEST_F(Cli, WithoutTheRasterModuleBesideItPdfStillWorksAndJpgFailsCleanly) {
    // The tool loads Qt PDF only for a JPEG, through the module beside it.
    const QString alone = path("alone");
    ASSERT_TRUE(QDir().mkpath(alone));
    const QString program = alone + QStringLiteral("/merivo");
    // The program is copied by itself, so the module the build puts beside it is absent from the
    // new folder.
    ASSERT_TRUE(QFile::copy(merivo::test::buildPath("merivo"), program));

    const Outcome pdf = merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), path("offer.json"),
                                QStringLiteral("--output"), path("alone.pdf")},
                               program);
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_TRUE(read("alone.pdf").startsWith("%PDF-"));

    const Outcome jpg = merivo({QStringLiteral("jpg"), QStringLiteral("--offer"), path("offer.json"),
                                QStringLiteral("--output"), path("alone.jpg")},
                               program);
    // The input is sound and the fault lies with the installation, hence 1 and not the 2 of bad
    // input. The failure must be one readable line, not a loader's output or a crash.
    EXPECT_EQ(jpg.exitCode, 1);
    EXPECT_EQ(jpg.err.count(QLatin1Char('\n')), 1) << jpg.err.toStdString();
    EXPECT_TRUE(jpg.err.contains(QStringLiteral("JPEG export is not available"))) << jpg.err.toStdString();
    // The output must not appear even as an empty file.
    EXPECT_FALSE(QFile::exists(path("alone.jpg")));
}

// Every case runs for both formats and for both a new and an existing output, which makes 12 * 2 *
// 2 = 48 runs. Bad input has to be found before the output is touched.
TEST_F(Cli, BadInputExitsWithTwoOneLineAndLeavesNoOrUnchangedOutput) {
    write("array.json", "[1, 2]");
    write("broken.json", "{\"number\": ");
    write("wrong_type.json", R"({"number":"1","items":5})");
    write("wrong_item.json", R"({"number":"1","items":[{"quantity":"two"}]})");
    write("wrong_settings.json", R"({"logoData":7})");
    // A folder under a file's name exists but cannot be read as a file. Unlike removed
    // permissions, this also holds when the tests run as root.
    QDir(folder.path()).mkdir(QStringLiteral("folder.json"));
    QFile huge(path("huge.json")); // refused by its size, before a byte is read
    // One byte over the limit: 32 * 1024 * 1024 + 1 = 33554433. Resizing sets the length without
    // writing the content.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(32 * 1024 * 1024 + 1));
    huge.close();
    const QString offer = path("offer.json");
    struct Case {
        const char* name;
        QStringList arguments;
        // A piece the message must contain, such as the file or option at fault, so that a
        // script's user knows which of the inputs to correct.
        const char* mentions;
    };
    const std::vector<Case> cases{
        {"missing file", {QStringLiteral("--offer"), path("none.json")}, "none.json"},
        {"unreadable file", {QStringLiteral("--offer"), path("folder.json")}, "folder.json"},
        {"invalid JSON", {QStringLiteral("--offer"), path("broken.json")}, "invalid JSON"},
        {"not an object", {QStringLiteral("--offer"), path("array.json")}, "array.json"},
        {"wrong field type", {QStringLiteral("--offer"), path("wrong_type.json")}, "wrong_type.json"},
        {"wrong item field type", {QStringLiteral("--offer"), path("wrong_item.json")}, "wrong_item.json"},
        {"wrong settings type",
         {QStringLiteral("--offer"), offer, QStringLiteral("--settings"), path("wrong_settings.json")},
         "wrong_settings.json"},
        {"unknown language",
         {QStringLiteral("--offer"), offer, QStringLiteral("--language"), QStringLiteral("fr")},
         "fr"},
        {"unknown option", {QStringLiteral("--offer"), offer, QStringLiteral("--colour")}, "--colour"},
        {"offer over 32 MB", {QStringLiteral("--offer"), path("huge.json")}, "32 MB"},
        {"settings over 32 MB",
         {QStringLiteral("--offer"), offer, QStringLiteral("--settings"), path("huge.json")},
         "32 MB"},
        {"missing offer", {}, "--offer"},
    };
    for (const char* format : {"pdf", "jpg"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format) + ": " + c.name);
            // Clears what an earlier case may have wrongly written, so that one failure is not
            // reported again by the cases after it.
            QFile::remove(path("new.out"));
            for (const char* output : {"new.out", "kept.out"}) {
                // Written anew before each run, so the check after the loop sees what the run with
                // kept.out as its output did to it.
                write("kept.out", "earlier export");
                // --force: the existing file would be replaced, were the input sound.
                const Outcome run =
                    merivo(QStringList{QString::fromLatin1(format)} << c.arguments << QStringLiteral("--output")
                                                                    << path(output) << QStringLiteral("--force"));
                EXPECT_EQ(run.exitCode, 2);
                // Exactly one line break means one whole line: neither a second message nor a
                // usage text follows it.
                EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
                EXPECT_TRUE(run.err.startsWith(QStringLiteral("merivo: ")));
                EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.mentions))) << run.err.toStdString();
            }
            EXPECT_FALSE(QFile::exists(path("new.out")));
            EXPECT_EQ(read("kept.out"), QByteArray("earlier export"));
        }
    }
    // Without a command there is no format and no output to speak of; it counts as bad input as
    // well.
    const Outcome noCommand = merivo({});
    EXPECT_EQ(noCommand.exitCode, 2);
    const Outcome noOutput = merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), offer});
    EXPECT_EQ(noOutput.exitCode, 2);
    EXPECT_TRUE(noOutput.err.contains(QStringLiteral("--output")));
}

TEST_F(Cli, ADocumentThatCannotBeBuiltOrWrittenExitsWithOneAndLeavesNothing) {
    // "no image here"; the failure is said in the document's language
    write("bad_logo.json", R"({"logoData":"bm8gaW1hZ2UgaGVyZQ==","language":"en"})");
    // These inputs are well-formed JSON with fields of the right type, so they pass the checks
    // that end with 2 and fail later, while the document is built or saved.
    struct Case {
        const char* name;
        QStringList extra;
        // The full path, because the second case has to point into a folder that is not there. The
        // tool does not make that folder, whereas the export of all offers makes its own.
        QString output;
        const char* mentions;
    };
    const std::vector<Case> cases{
        {"a logo that is no image", {QStringLiteral("--settings"), path("bad_logo.json")}, path("out.pdf"), "logo"},
        {"an output folder that does not exist", {}, path("no_such_folder/out.pdf"), "no_such_folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = merivo(QStringList{QStringLiteral("pdf"), QStringLiteral("--offer"), path("offer.json"),
                                               QStringLiteral("--output"), c.output}
                                   << c.extra);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.mentions))) << run.err.toStdString();
        // For the logo this shows that nothing is written ahead of a document that then fails.
        EXPECT_FALSE(QFile::exists(c.output));
    }
}

// Pictures in each format a logo or photo may come in are embedded, whichever decoder they need:
// a document with a PNG logo alone is built without the image plug-ins.
TEST_F(Cli, LogosAndPhotosOfEveryFormatArePrinted) {
    // The unequal sides let the image list tell this picture from others and reveal swapped width
    // and height.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    // Encodes the same picture in the named format with Qt's own writers. When the writer is
    // missing the test fails here with the format's name, not later with a puzzling document.
    const auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, format)) << format;
        return bytes;
    };
    write("photo.jpg", encoded("JPEG"));
    write("photo_offer.json",
          QStringLiteral(R"({"number":"1","previousWorks":["%1"]})").arg(path("photo.jpg")).toUtf8());
    const struct {
        const char* what;
        const char* offer;
        QByteArray logo;
        // pdfimages prints width and height in padded columns, so the four spaces between the
        // numbers are part of what is looked for.
        const char* image; // as pdfimages lists it
    } cases[]{
        {"PNG logo", "offer.json", encoded("PNG"), "120    80"},
        {"BMP logo", "offer.json", encoded("BMP"), "120    80"},
        {"JPEG logo", "offer.json", encoded("JPEG"), "120    80"},
        {"WebP logo", "offer.json", encoded("WEBP"), "120    80"},
        {"JPEG photo, the icon as logo", "photo_offer.json", QByteArray(), "120    80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("logo_settings.json",
              QStringLiteral(R"({"logoData":"%1"})").arg(QString::fromLatin1(c.logo.toBase64())).toUtf8());
        // No --force is given below, so the document of the case before has to be removed. It also
        // keeps an old file from being mistaken for the new one.
        QFile::remove(path("out.pdf"));
        const Outcome run =
            merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), path(c.offer), QStringLiteral("--settings"),
                    path("logo_settings.json"), QStringLiteral("--output"), path("out.pdf")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // A logo left out would be reported on the terminal while the exit code stayed 0, so
        // silence is checked as well as success.
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QString images = merivo::test::pdfImages(read("out.pdf"));
        EXPECT_TRUE(images.contains(QString::fromLatin1(c.image))) << images.toStdString();
    }
}

// Paths in the handed-in data that name a device, a FIFO or an oversized file are not read: the
// document is written without the logo (and says why) or with the photo's placeholder, and
// nothing waits for a FIFO's writer or reads a device without end.
TEST_F(Cli, LogoAndPhotoPathsThatNameNoSensibleFileAreSkippedWithTheReason) {
    const QString fifo = path("fifo");
    // No program ever opens the writing end, so a tool that opened the FIFO the usual way for
    // reading would block until the wait in merivo() runs out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile oversized(path("oversized.png"));
    // One byte over the limit: 50 * 1024 * 1024 + 1 = 52428801. Its length alone must be enough to
    // refuse it.
    ASSERT_TRUE(oversized.open(QIODevice::WriteOnly) && oversized.resize(50 * 1024 * 1024 + 1));
    oversized.close();
    struct Case {
        QString logoPath;
        const char* reason;  // on the terminal, in English
        const char* printed; // under the placeholder, in the document's language
    };
    const std::vector<Case> cases{
        {QStringLiteral("/dev/null"), "not a regular file", "nije obična datoteka"},
        {fifo, "not a regular file", "nije obična datoteka"},
        {path("oversized.png"), "larger than 50 MB", "veća od 50 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logoPath.toStdString());
        // The same path serves as logo here and as photo in the offer below, so each case tries
        // both ways a picture gets into a document.
        write("settings.json", QStringLiteral(R"({"logoPath":"%1"})").arg(c.logoPath).toUtf8());
        write("photo_offer.json", QStringLiteral(R"({"number":"1","previousWorks":["%1"]})").arg(c.logoPath).toUtf8());
        const Outcome run = merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), path("photo_offer.json"),
                                    QStringLiteral("--settings"), path("settings.json"), QStringLiteral("--output"),
                                    path("out.pdf"), QStringLiteral("--force")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // One line although two pictures are skipped: the terminal speaks of the logo, while the
        // photo's reason stands in the document under its placeholder.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("without a logo"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
        const QString text = merivo::test::pdfText(read("out.pdf"));
        // No language is set for this run, so the document is in Croatian while the terminal's
        // reason is in English.
        EXPECT_TRUE(text.contains(QStringLiteral("Slika nije dostupna"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
    }
}

// An offer whose details are too long for any QR code is written without it, and the terminal says
// so in the document's language, as the preview does; an ordinary offer prints nothing there.
TEST_F(Cli, AnOfferTooLongForAQrCodeIsWrittenWithoutItAndSaysSo) {
    // "Klijent " has 8 characters, so 400 of them make 3200. The largest QR code holds 2953 bytes,
    // so no choice of size or error correction can fit the name.
    write(
        "long.json",
        QStringLiteral(R"({"number":"4/2026","client":"%1"})").arg(QStringLiteral("Klijent ").repeated(400)).toUtf8());
    write("short.json", R"({"number":"4/2026","client":"Ana"})");
    const std::vector<std::pair<const char*, QString>> cases{
        {"long.json", QStringLiteral("merivo: written without a QR code: The QR code is left out of the document: "
                                     "the offer's details (number, client, site) are too long for a QR code.\n")},
        {"short.json", QString()},
    };
    for (const auto& [file, said] : cases) {
        SCOPED_TRACE(file);
        const Outcome run =
            merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), path(file), QStringLiteral("--language"),
                    QStringLiteral("en"), QStringLiteral("--output"), path("out.pdf"), QStringLiteral("--force")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Compared whole, so a further warning, a missing line break or any output for the short
        // offer fails the test.
        EXPECT_EQ(run.err, said);
        // The number is still printed: the code is left out, not the details it would have
        // carried.
        EXPECT_TRUE(merivo::test::pdfText(read("out.pdf")).contains(QStringLiteral("4/2026")));
    }
}

// A document as a reader sees it: its text, the fonts it embeds (without the subsets' tags, in
// name order) and every page drawn by pdftoppm.
struct Printed {
    QString text;
    QStringList fonts;
    QList<QByteArray> pages;
};

// Takes a PDF apart with the Poppler tools so that two documents can be compared by what they
// show, even where their bytes differ.
Printed printed(const QByteArray& pdf) {
    Printed result{merivo::test::pdfText(pdf), {}, {}};
    // The first two lines of pdffonts are the column titles and the dashes under them.
    const QStringList fontLines = merivo::test::pdfFonts(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // A line starting "ABCDEF+LiberationSans" gives "LiberationSans": the first column is taken,
    // then the part after the plus. A name without a tag has no plus and stays whole.
    for (const QString& line : fontLines)
        result.fonts << line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), -1);
    result.fonts.sort();
    QTemporaryDir pages;
    QFile file(pages.filePath(QStringLiteral("document.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    // Closing writes out what Qt still buffers; pdftoppm would otherwise read a shortened file.
    file.close();
    // At 40 dpi an A4 page is about 331 by 468 pixels, enough to show a moved or replaced text
    // while keeping the many pages small.
    merivo::test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), file.fileName(),
                                                       pages.filePath(QStringLiteral("page"))});
    // pdftoppm pads the page numbers to equal length, so the order by name is the order of the
    // pages.
    const QStringList names = QDir(pages.path()).entryList({QStringLiteral("page*.ppm")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile page(pages.filePath(name));
        EXPECT_TRUE(page.open(QIODevice::ReadOnly));
        result.pages << page.readAll();
    }
    return result;
}

// The tool leaves the system's fonts unread when the document's own faces draw every text of the
// offer and settings, and reads them when a text needs a character the faces lack: either way it
// prints what the program prints, which always finds its fonts through the system.
TEST_F(Cli, PrintsWhatTheProgramPrintsWithOrWithoutTheSystemsFonts) {
    // Listed in the order that sorting gives, because printed() sorts its fonts and the two lists
    // are compared as they stand.
    const QStringList documentFaces{QStringLiteral("LiberationSans"), QStringLiteral("LiberationSans-Bold")};
    // The texts mix Croatian letters, dashes, low quotes, ½, ², an ellipsis, a tab and a line
    // break. In the raw string \n and \t remain JSON escapes, which the parser turns into the
    // characters. The photo does not exist, so its placeholder text is drawn too.
    const QByteArray full = QStringLiteral(R"({"number":"07/12.26","date":"18.12.2026.","time":"09:15","place":"Split",
        "client":"Đurđa Čačić","clientOib":"12345678901","clientAddress":"Obala 1, Šibenik","clientPhone":"091 123",
        "clientEmail":"d@example.com","object":"Kuća – kupaonica","note":"Plaćanje u 30 dana.\n„Jamstvo“ ½ godine…",
        "discountPercent":5,"currency":"EUR","vatEnabled":true,"vatPercent":25,
        "items":[{"description":"Pločice\tpo m²","type":"Materijal","quantity":12.5,"unit":"m2","unitPrice":40.5},
                 {"description":"Postavljanje","type":"Rad / ruke","quantity":1,"unit":"kom","unitPrice":300}],
        "previousWorks":["%1"]})")
                                .arg(path("no_such_photo.jpg"))
                                .toUtf8();
    write("full.json", full);
    QByteArray ticked = full;
    // Adds a tick and two Chinese characters to one item. The rest stays equal to full.json, so
    // any change of fonts comes from these characters.
    ticked.replace("Postavljanje", "Postavljanje ✓ 日本");
    write("ticked.json", ticked);
    write("company.json", R"({"name":"Obrt Žužić","address":"Put 2, Split","oib":"98765432109","phone":"021 456",
        "email":"obrt@example.com","note":"IBAN HR12 3456"})");
    struct Case {
        const char* name;
        const char* offer;
        const char* language;
        bool systemFont; // whether the program's document embeds a font of the system
    };
    const std::vector<Case> cases{
        {"Croatian", "full.json", "hr", false},  {"English", "full.json", "en", false},
        {"German", "full.json", "de", false},    {"Italian", "full.json", "it", false},
        {"Slovenian", "full.json", "sl", false}, {"a tick and Chinese, Croatian", "ticked.json", "hr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run =
            merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), path(c.offer), QStringLiteral("--settings"),
                    path("company.json"), QStringLiteral("--language"), QString::fromLatin1(c.language),
                    QStringLiteral("--output"), path("tool.pdf"), QStringLiteral("--force")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const merivo::AppLanguage language = merivo::languageFromCode(QString::fromLatin1(c.language));
        // Built in this test's own process from the same two files the tool was given, so any
        // difference comes from how the two find their fonts.
        const QByteArray programs = merivo::makeOfferPdf(
            merivo::Offer::fromJson(QJsonDocument::fromJson(read(c.offer)).object()),
            merivo::CompanySettings::fromJson(QJsonDocument::fromJson(read("company.json")).object()), language);
        const Printed expected = printed(programs);
        // First makes sure the case is what it claims to be. Without this, a ticked offer drawn
        // from the document's faces alone would compare equal and prove nothing. The machine
        // running the test needs a system font with the added characters.
        ASSERT_EQ(expected.fonts != documentFaces, c.systemFont) << expected.fonts.join(QLatin1Char(' ')).toStdString();
        const Printed tool = printed(read("tool.pdf"));
        EXPECT_EQ(tool.text, expected.text);
        EXPECT_EQ(tool.fonts, expected.fonts);
        // Must stop the test when the counts differ, since the loop reads both lists by the same
        // index.
        ASSERT_EQ(tool.pages.size(), expected.pages.size());
        for (qsizetype page = 0; page < tool.pages.size(); ++page)
            EXPECT_TRUE(tool.pages[page] == expected.pages[page]) << "page " << page + 1;
    }
}

// Help that was asked for is a success and goes to standard output, where it can be piped; a call
// without any command ends with 2 instead.
TEST_F(Cli, HelpExplainsTheCommands) {
    const Outcome run = merivo({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"merivo pdf|jpg", "--offer", "--settings", "--language", "--output", "Exit codes"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(part))) << part;
}

} // namespace
