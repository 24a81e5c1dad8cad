/*
 * Puts a PDF held in memory into a temporary file, runs a command-line tool on it and returns what
 * the tool printed or drew. Calls share no state: the folder made for one call is deleted when
 * that call returns, so an image has to be loaded before then. Processes start only in runTool,
 * which records a test failure but does not stop the caller, so parsing goes on with whatever
 * output there was.
 */
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace merivo::test {

namespace {

// Writes the PDF into a folder that lives as long as the returned object.
struct PdfFile {
    // Must stay declared before path: members initialise in declaration order, and path is built
    // from this folder.
    QTemporaryDir folder;
    QString path;
    explicit PdfFile(const QByteArray& pdf)
        : path(folder.filePath(QStringLiteral("document.pdf"))) {
        // Local to the constructor, so its destructor flushes and closes the file before a tool
        // opens it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
};

} // namespace

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds; a program that could not start or is still running gives false,
    // which the check below reports along with crashes and non-zero exit codes.
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QByteArray& pdf, int firstPage, int lastPage) {
    // Kept as a named local so that the folder outlives the tool's run.
    const PdfFile file(pdf);
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                          QStringLiteral("-f"), QString::number(firstPage)};
    // Without -l pdftotext reads on to the last page, which is how 0 comes to mean the end.
    if (lastPage > 0)
        arguments << QStringLiteral("-l") << QString::number(lastPage);
    // The final "-" sends the text to standard output, where runTool collects it.
    return runTool(QStringLiteral("pdftotext"), arguments << file.path << QStringLiteral("-"));
}

QString pdfRawText(const QByteArray& pdf, int page) {
    const PdfFile file(pdf);
    const QString number = QString::number(page);
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                    number, QStringLiteral("-l"), number, file.path, QStringLiteral("-")});
}

QString pdfInfo(const QByteArray& pdf) {
    const PdfFile file(pdf);
    return runTool(QStringLiteral("pdfinfo"), {file.path});
}

QString pdfXmp(const QByteArray& pdf) {
    const PdfFile file(pdf);
    return runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), file.path});
}

std::vector<PlacedWord> pdfWords(const QByteArray& pdf, int page) {
    const PdfFile file(pdf);
    const QString number = QString::number(page);
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), number,
                                              QStringLiteral("-l"), number, file.path, QStringLiteral("-")});
    // Relies on the attribute order pdftotext writes; the four numbers become the box's top left
    // and bottom right corners.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                 "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PlacedWord> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

QImage pdfPageImage(const QByteArray& pdf, int page, int dpi) {
    const PdfFile file(pdf);
    const QString number = QString::number(page);
    const QString prefix = file.folder.filePath(QStringLiteral("page"));
    // With -singlefile the output is named prefix.png, with no page number added, so the path read
    // below is known beforehand.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
             QStringLiteral("-l"), number, QStringLiteral("-singlefile"), file.path, prefix});
    // Decoded into memory here, before the folder goes; a missing file gives a null image.
    return QImage(prefix + QStringLiteral(".png"));
}

int pdfPageCount(const QByteArray& pdf) {
    // Multiline mode lets ^ and $ match at the "Pages:" line inside the longer report. Without a
    // match the capture is empty and the count becomes 0.
    const QRegularExpression pages(QStringLiteral("^Pages: +(\\d+)$"), QRegularExpression::MultilineOption);
    return pages.match(pdfInfo(pdf)).captured(1).toInt();
}

QString pdfFonts(const QByteArray& pdf) {
    const PdfFile file(pdf);
    return runTool(QStringLiteral("pdffonts"), {file.path});
}

QString pdfImages(const QByteArray& pdf) {
    const PdfFile file(pdf);
    return runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file.path});
}

QString qrPayloadOfFirstPage(const QByteArray& pdf) {
    return qrPayloadOfPage(pdf, 1);
}

QString qrPayloadOfPage(const QByteArray& pdf, int page) {
    const PdfFile file(pdf);
    const QString number = QString::number(page);
    const QString prefix = file.folder.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), number,
             QStringLiteral("-l"), number, QStringLiteral("-singlefile"), file.path, prefix});
    QString payload = runTool(QStringLiteral("zbarimg"),
                              {QStringLiteral("--quiet"), QStringLiteral("--raw"), prefix + QStringLiteral(".png")});
    // zbarimg ends a payload with a newline. Only the last one is cut, so several codes on a page
    // stay separated by line breaks.
    if (payload.endsWith(QLatin1Char('\n')))
        payload.chop(1);
    return payload;
}

bool inOrder(const QString& text, const QStringList& texts) {
    qsizetype from = 0;
    for (const QString& part : texts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0) {
            ADD_FAILURE() << "not found in order: " << part.toStdString();
            return false;
        }
        // Continues behind the match, so texts cannot overlap and a repeated one needs a second
        // occurrence: in "a b a", {"a", "a"} matches at 0, then searches from 1 and matches at 4.
        from = at + part.size();
    }
    return true;
}

} // namespace merivo::test
