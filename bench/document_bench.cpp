// Building the offer document: the PDF in process for 10, 100 and 1,000 items, with and without
// 20 photos of 12 megapixels; the first-page JPEG export; and the whole `merivo pdf` process.
// ReportLab's figures for the same document come from reportlab_offer.py in the same run
// (run_document_bench.sh runs both).

#include "core/app_language.h"
#include "jpeg_export.h"
#include "layout/fonts.h"
#include "layout/text_block.h"
#include "offer_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace merivo;

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir folder;
    return folder;
}

// Twenty distinct 12-megapixel JPEG files (4000 × 3000), made once.
const QStringList& photos() {
    static const QStringList paths = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
        }
        const QString first = scratch().filePath(QStringLiteral("photo_0.jpg"));
        image.save(first, "JPEG", 90);
        QStringList list{first};
        for (int i = 1; i < 20; ++i) {
            const QString path = scratch().filePath(QStringLiteral("photo_%1.jpg").arg(i));
            QFile::copy(first, path);
            list << path;
        }
        return list;
    }();
    return paths;
}

Offer offerWith(int items, bool withPhotos) {
    Offer offer;
    offer.number = QStringLiteral("03/05.24");
    offer.date = QStringLiteral("15.05.2024.");
    offer.time = QStringLiteral("10:30");
    offer.place = QStringLiteral("Zagreb");
    offer.client = QStringLiteral("Ivan Horvat");
    offer.clientAddress = QStringLiteral("Ilica 12, 10000 Zagreb");
    offer.clientOib = QStringLiteral("12345678901");
    offer.object = QStringLiteral("Kuća Horvat – kupaonica");
    offer.note = QStringLiteral("Cijene vrijede 30 dana.");
    offer.discountPercent = 5;
    offer.vatEnabled = true;
    for (int i = 0; i < items; ++i) {
        OfferItem item;
        item.description = QStringLiteral("Keramičke pločice 30×60, polaganje na ljepilo, stavka %1").arg(i + 1);
        item.type = i % 2 ? QStringLiteral("Rad / ruke") : QStringLiteral("Materijal");
        item.quantity = 1.5 + i;
        item.unit = QStringLiteral("m2");
        item.unitPrice = 18.5;
        offer.items << item;
    }
    if (withPhotos)
        offer.previousWorks = photos();
    return offer;
}

void BM_OfferPdf(benchmark::State& state) {
    const Offer offer = offerWith(int(state.range(0)), state.range(1) != 0);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, AppLanguage::hr);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_kB"] = double(bytes) / 1024;
}
// Photos are decoded on worker threads: the time is the wall-clock time, the CPU time that of the
// whole process.
BENCHMARK(BM_OfferPdf)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->ArgNames({"items", "photos"})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// Laying out one long description in the items table's description column: shaping and breaking
// into lines, as the page flow asks for them. Time and memory should grow in proportion to the
// length.
void BM_LongTextLayout(benchmark::State& state) {
    layout::loadDocumentFonts();
    const QString words = QStringLiteral("Hidroizolacija podloge dvokomponentnim premazom uz brtvljenje spojeva. ");
    QString text;
    while (text.size() < state.range(0))
        text += words;
    text.truncate(qsizetype(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        const layout::Text block(text, layout::TextStyle{.size = 8.5});
        lines = block.bands(249.2756).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LongTextLayout)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The "save JPG" export: build the PDF, rasterise page 1 at 150 dpi on white, encode at quality 95.
void BM_FirstPageJpeg(benchmark::State& state) {
    const Offer offer = offerWith(10, false);
    for (auto _ : state) {
        const QByteArray jpeg = raster::pageAsJpeg(makeOfferPdf(offer, CompanySettings{}, AppLanguage::hr), 0);
        benchmark::DoNotOptimize(jpeg.constData());
    }
}
BENCHMARK(BM_FirstPageJpeg)->Unit(benchmark::kMillisecond);

// The whole `merivo pdf` process for a 10-item offer, start to exit.
void BM_MerivoPdfProcess(benchmark::State& state) {
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../merivo");
    const QString offerPath = scratch().filePath(QStringLiteral("offer10.json"));
    QFile file(offerPath);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(toQJsonValue(offerWith(10, false).toJson()).toObject()).toJson());
    file.close();
    const QString output = scratch().filePath(QStringLiteral("offer10.pdf"));
    for (auto _ : state) {
        QProcess process;
        process.start(
            tool, {QStringLiteral("pdf"), QStringLiteral("--offer"), offerPath, QStringLiteral("--output"), output});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("merivo pdf failed");
            break;
        }
    }
}
BENCHMARK(BM_MerivoPdfProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
