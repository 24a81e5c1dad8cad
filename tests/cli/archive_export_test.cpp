// `merivo pdf --all`: every offer of a real store file as a PDF, as a user's script runs it.

#include "core/stored_state.h"
#include "pdf_tools.h"
#include "sqlite_state_store.h"
#include "support/test_data.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// What the archive tests judge a run by, besides the files it leaves; standard output is not
// collected here.
struct Outcome {
    int exitCode = -1;
    QString err;
};

// Runs the built tool as a process of its own with this process's environment. A run over two
// minutes fails the test without ending it, so the caller still goes on with whatever exit code is
// there.
Outcome merivo(const QStringList& arguments) {
    QProcess process;
    process.start(merivo::test::buildPath("merivo"), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// The values go into the JSON unescaped, so they must hold no quote or backslash. The arguments
// are put in together, so a "%1" inside one of them is not replaced again. Without a photo the
// last place stays blank and previousWorks is an empty list.
QByteArray offerJson(const char* number, const char* client, const QString& photo = {}) {
    return QStringLiteral(R"({"number":"%1","date":"15.05.2024.","time":"10:30","client":"%2","object":"Kuća",
        "items":[{"description":"Pločice","type":"Materijal","quantity":2,"unit":"m2","unitPrice":40}],
        "previousWorks":[%3]})")
        .arg(QString::fromUtf8(number), QString::fromUtf8(client),
             photo.isEmpty() ? QString() : QStringLiteral("\"%1\"").arg(photo))
        .toUtf8();
}

// A store file holding these offer rows, in this order, and these settings.
bool writeStore(const QString& path, const QList<QByteArray>& offers, const QByteArray& settings) {
    // The JSON is stored as given, without a check, which is how a damaged row can be planted. The
    // store object is a temporary, so it is gone before the caller starts the tool on the same
    // file.
    merivo::platform::StoreChanges changes;
    for (qsizetype i = 0; i < offers.size(); ++i) {
        merivo::platform::OfferRow row;
        row.id = QStringLiteral("id-%1").arg(i);
        row.position = i;
        row.json = offers[i];
        changes.offers.append(row);
    }
    changes.settings = settings;
    return merivo::services::SqliteStateStore(path).apply(changes).ok();
}

// Five rows meet one obstacle each or none: Ana and Cvita share a number, Boris's file name is
// already taken, the third row does not parse as an offer, and Dora's photo cannot be decoded.
TEST(ArchiveExport, WritesEveryReadableOfferOnceNeverOverAFileAndReportsTheOthers) {
    QTemporaryDir folder;
    const QString store = folder.filePath(QStringLiteral("merivo.sqlite"));
    // The file exists and can be read but is no picture. That makes the export skip the whole
    // offer, whereas a photo path that names no file does not stop a document.
    const QString notAPhoto = folder.filePath(QStringLiteral("rad_1.jpg"));
    QFile photo(notAPhoto);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("no picture");
    photo.close();
    // Rows as the program stores them; the third is damaged.
    const QList<QByteArray> offers{offerJson("01/05.24", "Ana"), offerJson("02/05.24", "Boris"), R"({"number":5})",
                                   offerJson("01/05.24", "Cvita"), offerJson("03/05.24", "Dora", notAPhoto)};
    ASSERT_TRUE(writeStore(store, offers, R"({"language":"en"})"));

    const QString out = folder.filePath(QStringLiteral("pdfs"));
    ASSERT_TRUE(QDir().mkpath(out));
    // Takes the name that offer 02/05.24 would get, since the slash becomes an underscore. Boris's
    // document must therefore move to the name with " (2)".
    QFile mine(out + QStringLiteral("/ponuda_02_05.24.pdf"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();

    const Outcome run = merivo({QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--output"), out,
                                QStringLiteral("--store"), store});
    // Three documents are written, yet the exit code is 1 because two offers are missing from the
    // folder.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // The two totals differ: this one leaves out the damaged row (5 - 1 = 4), while the closing
    // line counts every stored row, of which 5 - 1 damaged - 1 skipped = 3 are written.
    EXPECT_TRUE(run.err.contains(QStringLiteral("4 of 4 offers"))) << run.err.toStdString();
    // The 5 is the damaged row's own number field, not its place, which is third.
    EXPECT_TRUE(run.err.contains(QStringLiteral("a stored offer could not be read, number 5 (")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("offer 03/05.24 skipped: The photo rad_1.jpg")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("3 of 5 offers written"))) << run.err.toStdString();

    const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
    // A space sorts before a full stop, so each " (2)" name comes first. Comparing the whole list
    // also shows that Dora's skipped offer left no file.
    EXPECT_EQ(written, QStringList({QStringLiteral("ponuda_01_05.24 (2).pdf"), QStringLiteral("ponuda_01_05.24.pdf"),
                                    QStringLiteral("ponuda_02_05.24 (2).pdf"), QStringLiteral("ponuda_02_05.24.pdf")}));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    // The two offers numbered alike are both there, each whole, in the settings' language.
    QStringList clients;
    // Which of the two offers numbered alike gets the plain name is left open: the clients are
    // gathered over all three files and compared sorted. A client printed twice or missing would
    // change the list.
    for (const char* name : {"ponuda_01_05.24.pdf", "ponuda_01_05.24 (2).pdf", "ponuda_02_05.24 (2).pdf"}) {
        QFile pdf(out + QLatin1Char('/') + QString::fromUtf8(name));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QString text = merivo::test::pdfText(pdf.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("TOTAL DUE"))) << name;
        for (const char* client : {"Ana", "Boris", "Cvita"}) {
            if (text.contains(QString::fromUtf8(client)))
                clients << QString::fromUtf8(client);
        }
    }
    clients.sort();
    EXPECT_EQ(clients, QStringList({QStringLiteral("Ana"), QStringLiteral("Boris"), QStringLiteral("Cvita")}));
}

// Page 1 as pdftoppm draws it (PNG bytes), at a resolution that shows the logo's pixels.
QByteArray firstPagePicture(const QString& pdf) {
    // With -singlefile pdftoppm adds no page number, so the picture is the root name plus ".png",
    // beside the PDF.
    const QString root = pdf + QStringLiteral(".page");
    merivo::test::runTool(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), pdf, root});
    QFile picture(root + QStringLiteral(".png"));
    // When the tool made no picture the test is marked failed here and the caller gets no bytes,
    // so it must not take two equal results as proof by themselves.
    EXPECT_TRUE(picture.open(QIODevice::ReadOnly)) << root.toStdString();
    return picture.readAll();
}

// A logo of the largest size kept, with colours and transparency that vary, as Base64 PNG.
QString logoData() {
    // The format keeps colour apart from alpha, so nearly transparent pixels hold their full
    // colour. Each channel wraps at 256 at its own pace: at x = 200, y = 100 the alpha is 300 %
    // 256 = 44.
    QImage logo(292, 292, QImage::Format_ARGB32);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, (x * y) % 256, (x + y) % 256));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

TEST(ArchiveExport, EachOfferPrintsAsItsOwnDocumentWouldWithTheSameLogo) {
    // The archive's documents share the logo decoded once; each must still print exactly as the
    // offer made alone does.
    QTemporaryDir folder;
    const QString store = folder.filePath(QStringLiteral("merivo.sqlite"));
    // Base64 has no quote or backslash, so the logo can go into the JSON as it is.
    const QByteArray settings = QStringLiteral(R"({"language":"en","logoData":"%1"})").arg(logoData()).toUtf8();
    // More offers than the export has workers, so that later ones come after the logo was kept.
    QList<QByteArray> offers;
    // With 8 threads this makes 2 * 8 + 2 = 18 offers, numbered 01/05.24 to 18/05.24. The numbers
    // differ, so no file name needs a suffix and the loop below can work each one out.
    for (int i = 1; i <= 2 * QThread::idealThreadCount() + 2; ++i)
        offers << offerJson(QStringLiteral("%1/05.24").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), "Ana");
    ASSERT_TRUE(writeStore(store, offers, settings));
    // Not created here, unlike in the test above: the export has to make the folder itself.
    const QString out = folder.filePath(QStringLiteral("pdfs"));
    const Outcome all = merivo({QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--output"), out,
                                QStringLiteral("--store"), store});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();

    const QString settingsFile = folder.filePath(QStringLiteral("settings.json"));
    QFile settingsOut(settingsFile);
    ASSERT_TRUE(settingsOut.open(QIODevice::WriteOnly));
    settingsOut.write(settings);
    settingsOut.close();
    for (qsizetype i = 0; i < offers.size(); ++i) {
        const QString number = QStringLiteral("%1_05.24").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString offerFile = folder.filePath(number + QStringLiteral(".json"));
        QFile offerOut(offerFile);
        ASSERT_TRUE(offerOut.open(QIODevice::WriteOnly));
        offerOut.write(offers[i]);
        offerOut.close();
        // Lies beside the archive's folder, not in it, so the two documents of one offer cannot
        // collide.
        const QString alone = folder.filePath(number + QStringLiteral(".pdf"));
        const Outcome single = merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), offerFile,
                                       QStringLiteral("--settings"), settingsFile, QStringLiteral("--output"), alone});
        ASSERT_EQ(single.exitCode, 0) << single.err.toStdString();
        const QByteArray fromArchive =
            firstPagePicture(out + QStringLiteral("/ponuda_") + number + QStringLiteral(".pdf"));
        // Two failed renderings would be equal too, so an empty picture must fail on its own.
        EXPECT_FALSE(fromArchive.isEmpty());
        // Both pictures come from the same pdftoppm with the same options, so equal pages give
        // equal bytes. Comparing inside EXPECT_TRUE keeps the PNG data out of a failure's message.
        EXPECT_TRUE(fromArchive == firstPagePicture(alone)) << number.toStdString();
    }
}

// The first run names a store that does not exist, the second also lacks --output. Both must end
// with 2, the code for bad input, and one line of explanation.
TEST(ArchiveExport, AMissingStoreOrFolderOptionIsBadInputAndCreatesNothing) {
    QTemporaryDir folder;
    const QString store = folder.filePath(QStringLiteral("none.sqlite"));
    const QString out = folder.filePath(QStringLiteral("pdfs"));
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--output"), out,
                      QStringLiteral("--store"), store},
          QStringList{QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--store"), store}}) {
        const Outcome run = merivo(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    }
    // SQLite creates a missing file when it opens one in its default mode, so a tool that opened
    // the store before checking for it would leave an empty one here.
    EXPECT_FALSE(QFile::exists(store));
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
