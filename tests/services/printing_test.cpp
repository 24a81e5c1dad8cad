// Printing and rasterising PDF pages: what reaches the printer and the pictures, checked by
// reading the printed file back.

#include "pdf_printing.h"
#include "qt_printing.h"

#include "fakes/wait_for_task.h"
#include "pdf_pages.h"
#include "platform/service_error.h"
#include "support/marked_pdf.h"
#include "support/test_files.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace merivo;
using merivo::test::waitForTask;

namespace {

using merivo::test::fileBytes;

using test::markedPdf;

QString pdfTitle(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.metaData(QPdfDocument::MetaDataField::Title).toString();
}

// Answers the print dialog as soon as it is shown, as the user would.
void answerPrintDialog(std::function<void(QPrintDialog&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(window); dialog && dialog->isVisible())
                answer(*dialog);
        }
    });
}

} // namespace

TEST(PrintDialog, CancellingBuildsNothingAndPrintingPrintsTheBuiltDocument) {
    services::QtPrinting printing;
    int builds = 0;
    const auto build = [&](const QPageSize&) {
        ++builds;
        return markedPdf(2);
    };

    QString title;
    answerPrintDialog([&](QPrintDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    EXPECT_FALSE(waitForTask(printing.layoutPdf(QStringLiteral("PONUDA 01/03.24"), build)));
    EXPECT_EQ(title, QStringLiteral("PONUDA 01/03.24"));
    EXPECT_EQ(builds, 0);

    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("printed.pdf"));
    QString nameWhileAsking;
    answerPrintDialog([&](QPrintDialog& dialog) {
        nameWhileAsking = dialog.printer()->docName();
        // The dialog sets the printer up from its fields on accepting; the file printer comes after.
        QObject::connect(&dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [&](QPrinter* printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(output);
            printer->setResolution(96);
        });
        dialog.accept();
    });
    EXPECT_TRUE(waitForTask(printing.layoutPdf(QStringLiteral("PONUDA 01/03.24"), build)));
    EXPECT_EQ(builds, 1);
    const QByteArray printed = fileBytes(output);
    EXPECT_EQ(raster::PdfPages(printed).pageCount(), 2);
    // The job keeps its name. The dialog proposes the document's name, less what follows its last
    // dot, + ".pdf" as the file to print to: while it asks, the name is one a folder can hold.
    EXPECT_EQ(pdfTitle(printed), QStringLiteral("PONUDA 01/03.24"));
    EXPECT_EQ(nameWhileAsking, QStringLiteral("PONUDA 01_03.24.pdf"));
}

TEST(PrintingRaster, GivesTheAskedPagesOnWhite) {
    services::QtPrinting printing;
    const QList<QImage> first = waitForTask(printing.raster(markedPdf(2), {0}, 150));
    ASSERT_EQ(first.size(), 1);
    const QImage& page = first.front();
    EXPECT_NEAR(page.width(), 1240, 1);
    EXPECT_NEAR(page.height(), 1754, 1);
    EXPECT_FALSE(page.hasAlphaChannel());
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white)); // paper, not transparent black
    EXPECT_EQ(test::pageMarkOf(page), 0);

    const QList<QImage> second = waitForTask(printing.raster(markedPdf(2), {1, 7}, 72));
    ASSERT_EQ(second.size(), 1); // page 7 does not exist
    EXPECT_EQ(test::pageMarkOf(second.front()), 1);
}

TEST(PrintingRaster, BytesThatAreNoPdfAreAReadableError) {
    services::QtPrinting printing;
    EXPECT_THROW(waitForTask(printing.raster("not a pdf", {0}, 150)), platform::ServiceError);
}

TEST(PrintPdfPages, PrintsTheChosenPagesInTheChosenOrder) {
    const struct {
        const char* name;
        int from, to; // 1-based as in the print dialog; 0 = all
        QPrinter::PageOrder order;
        QList<int> printedMarks;
    } cases[] = {
        {"all pages", 0, 0, QPrinter::FirstPageFirst, {0, 1, 2}},
        {"pages 2 to 3", 2, 3, QPrinter::FirstPageFirst, {1, 2}},
        {"last page first", 0, 0, QPrinter::LastPageFirst, {2, 1, 0}},
        {"range beyond the end", 3, 9, QPrinter::FirstPageFirst, {2}},
    };
    const QByteArray pdf = markedPdf(3);
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setResolution(96); // enough to tell the pages apart, and quick
        printer.setPageOrder(c.order);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }

        ASSERT_FALSE(services::printPdfPages(pdf, printer).failed()) << c.name;

        const raster::PdfPages printed(fileBytes(output));
        QList<int> marks;
        for (int page = 0; page < printed.pageCount(); ++page)
            marks.append(test::pageMarkOf(printed.render(page, 36)));
        EXPECT_EQ(marks, c.printedMarks) << c.name;
        EXPECT_NEAR(printed.render(0, 72).width(), 595, 1) << c.name; // A4 paper
    }
}

TEST(PrintPdfPages, BytesThatAreNoPdfAreReportedNotPrinted) {
    QTemporaryDir folder;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
    EXPECT_STREQ(services::printPdfPages("garbage", printer).textKey, "printUnreadable");
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("printed.pdf"))));
}
