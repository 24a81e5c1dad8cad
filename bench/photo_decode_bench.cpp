// One 12-megapixel photo (bench/make_photo.py's, 4000 × 3000, 5.4 MB) decoded as the photo page's
// workers decode it, at 220 dpi of its frame, on one thread and on two at once; and decoded at an
// eighth of its size, which costs libjpeg little beyond reading every coefficient of the file (the
// Huffman decoding that no smaller print size goes under). Photos per second, wall-clock.

#include "core/app_language.h"
#include "layout/decode_ahead.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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

void BM_PhotoAtPrintSize(benchmark::State& state) {
    // The photo page's frame inside its padding, at the 220 dpi photos are embedded at.
    const QSizeF frame(242, 162);
    const QString path = photo();
    for (auto _ : state) {
        const layout::DecodedFile decoded = layout::decodeImageFile(path, frame, 220.0 / 72.0, AppLanguage::en);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
