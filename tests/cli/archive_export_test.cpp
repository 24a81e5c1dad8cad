// `merivo pdf --all`: every offer of a real store file as a PDF, as a user's script runs it.

#include "core/stored_state.h"
#include "pdf_tools.h"
#include "sqlite_state_store.h"
#include "support/test_data.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString err;
};

Outcome merivo(const QStringList& arguments) {
    QProcess process;
    process.start(merivo::test::buildPath("merivo"), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray offerJson(const char* number, const char* client, const QString& photo = {}) {
    return QStringLiteral(R"({"number":"%1","date":"15.05.2024.","time":"10:30","client":"%2","object":"Kuća",
        "items":[{"description":"Pločice","type":"Materijal","quantity":2,"unit":"m2","unitPrice":40}],
        "previousWorks":[%3]})")
        .arg(QString::fromUtf8(number), QString::fromUtf8(client),
             photo.isEmpty() ? QString() : QStringLiteral("\"%1\"").arg(photo))
        .toUtf8();
}

TEST(ArchiveExport, WritesEveryReadableOfferOnceNeverOverAFileAndReportsTheOthers) {
    QTemporaryDir folder;
    const QString store = folder.filePath(QStringLiteral("merivo.sqlite"));
    const QString notAPhoto = folder.filePath(QStringLiteral("rad_1.jpg"));
    QFile photo(notAPhoto);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("no picture");
    photo.close();
    // Rows as the program stores them; the third is damaged.
    const QList<QByteArray> offers{offerJson("01/05.24", "Ana"), offerJson("02/05.24", "Boris"), R"({"number":5})",
                                   offerJson("01/05.24", "Cvita"), offerJson("03/05.24", "Dora", notAPhoto)};
    merivo::platform::StoreChanges changes;
    for (qsizetype i = 0; i < offers.size(); ++i) {
        merivo::platform::OfferRow row;
        row.id = QStringLiteral("id-%1").arg(i);
        row.position = i;
        row.json = offers[i];
        changes.offers.append(row);
    }
    changes.settings = R"({"language":"en"})";
    ASSERT_TRUE(merivo::services::SqliteStateStore(store).apply(changes).ok());

    const QString out = folder.filePath(QStringLiteral("pdfs"));
    ASSERT_TRUE(QDir().mkpath(out));
    QFile mine(out + QStringLiteral("/ponuda_02_05.24.pdf"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();

    const Outcome run = merivo({QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--output"), out,
                                QStringLiteral("--store"), store});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("4 of 4 offers"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("a stored offer could not be read"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("offer 03/05.24 skipped: The photo rad_1.jpg")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("3 of 5 offers written"))) << run.err.toStdString();

    const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, QStringList({QStringLiteral("ponuda_01_05.24 (2).pdf"), QStringLiteral("ponuda_01_05.24.pdf"),
                                    QStringLiteral("ponuda_02_05.24 (2).pdf"), QStringLiteral("ponuda_02_05.24.pdf")}));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    // The two offers numbered alike are both there, each whole, in the settings' language.
    QStringList clients;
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
    EXPECT_FALSE(QFile::exists(store));
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
