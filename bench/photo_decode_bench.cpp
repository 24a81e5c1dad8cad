// One 12-megapixel photo (bench/make_photo.py's, 4000 × 3000, 5.4 MB) decoded as the photo page's
// workers decode it, at 220 dpi of its frame, on one thread and on two at once; and decoded at an
// eighth of its size, which costs libjpeg little beyond reading every coefficient of the file (the
// Huffman decoding that no smaller print size goes under). Then the same photo kept as decoded for
// the next document: decoded and written to the folder of kept photos (what a document costs the
// first time), and read back from it (every time after). Photos per second, wall-clock.

#include "core/app_language.h"
#include "layout/decode_ahead.h"
#include "layout/photo_renditions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace merivo;

namespace {

QString photo() {
    static QTemporaryDir folder;
    static const QString path = [] {
        QString made = folder.filePath(QStringLiteral("photo.jpg"));
        const QString maker = QStringLiteral(MERIVO_BENCH_DIR "/make_photo.py");
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {maker, made}) != 0) {
            fprintf(stderr, "could not make the photo with %s (Pillow missing?)\n", qPrintable(maker));
            std::exit(1);
        }
        return made;
    }();
    return path;
}

// The photo page's frame inside its padding, at the 220 dpi photos are embedded at.
const QSizeF frame(242, 162);
const qreal pixelsPerPoint = 220.0 / 72.0;

void BM_PhotoAtPrintSize(benchmark::State& state) {
    const QString path = photo();
    for (auto _ : state) {
        const layout::DecodedFile decoded = layout::decodeImageFile(path, frame, pixelsPerPoint, AppLanguage::en);
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoAtPrintSize)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PhotoCoefficientsOnly(benchmark::State& state) {
    QFile file(photo());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize(QSize(500, 375)); // libjpeg's smallest scale: one value of each 8 × 8 block
        benchmark::DoNotOptimize(reader.read().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoCoefficientsOnly)->Threads(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The photo, old enough to be kept: a file changed in the last two seconds is not.
QString settledPhoto() {
    static const QString path = [] {
        QString made = photo();
        const qint64 age = QFileInfo(made).metadataChangeTime().msecsTo(QDateTime::currentDateTime());
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(0, 2500 - age)));
        return made;
    }();
    return path;
}

void BM_PhotoDecodedAndKept(benchmark::State& state) {
    const QString path = settledPhoto();
    QTemporaryDir folder;
    const layout::PhotoRenditions renditions(folder.path());
    const QString kept = renditions.lookUp(path, frame, pixelsPerPoint)->file;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(kept);
        state.ResumeTiming();
        const layout::DecodedFile decoded =
            layout::decodeImageFile(path, frame, pixelsPerPoint, AppLanguage::en, &renditions);
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
    if (!QFile::exists(kept))
        state.SkipWithError("the photo was not kept");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoDecodedAndKept)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PhotoReadBack(benchmark::State& state) {
    static QTemporaryDir folder;
    const layout::PhotoRenditions renditions(folder.path());
    const QString path = settledPhoto();
    layout::decodeImageFile(path, frame, pixelsPerPoint, AppLanguage::en, &renditions);
    for (auto _ : state) {
        const layout::DecodedFile decoded =
            layout::decodeImageFile(path, frame, pixelsPerPoint, AppLanguage::en, &renditions);
        if (!decoded.kept)
            state.SkipWithError("the photo was decoded, not read back");
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoReadBack)->Threads(1)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
