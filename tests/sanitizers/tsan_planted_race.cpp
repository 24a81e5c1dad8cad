// Built in the ThreadSanitizer build only. Shows that what tsan.supp suppresses and what
// qt_thread_handovers.cpp shows the sanitizer leave a race of the program's own reported: each case
// hands work to a pool thread the way the program's workers do (a future watched on the main
// thread) and, where the case plants one, writes the same memory on both threads with nothing
// ordering the two writes. The tests expect a report naming the planted writes, or none at all.
//
//   tsan_planted_race thumbnail   a decoder on a pool of its own writes pixels the main thread writes
//   tsan_planted_race pdf         a PDF worker on the global pool writes bytes the main thread writes
//   tsan_planted_race ordered     the same hand-overs with the main thread writing only the result

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <QtConcurrent>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The planted writes; not inlined, so that their names stand in the report.
[[gnu::noinline]] void plantedWriteOnWorker(uchar* bytes, qsizetype count) {
    std::memset(bytes, 0x40, static_cast<size_t>(count));
}

[[gnu::noinline]] void plantedWriteOnMainThread(uchar* bytes, qsizetype count) {
    std::memset(bytes, 0x80, static_cast<size_t>(count));
}

// Waits on the main thread's event loop for the worker's result, as the program's screens do.
template <typename T> T awaitResult(const QFuture<T>& future) {
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!watcher.isFinished())
        loop.exec();
    return watcher.result();
}

// A thumbnail decoder's hand-over: a pool of its own, an image handed back as the future's result.
// With `plant`, the worker also writes a row of a canvas the main thread writes meanwhile.
void thumbnailHandOver(bool plant) {
    QThreadPool decoders;
    decoders.setMaxThreadCount(1);
    QImage canvas(480, 480, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    uchar* shared = canvas.bits();
    const qsizetype row = canvas.bytesPerLine();
    QFuture<QImage> decoding = QtConcurrent::run(&decoders, [plant, shared, row] {
        QImage thumbnail(480, 480, QImage::Format_RGB32);
        plantedWriteOnWorker(thumbnail.bits(), thumbnail.bytesPerLine());
        if (plant)
            plantedWriteOnWorker(shared, row);
        return thumbnail;
    });
    if (plant)
        plantedWriteOnMainThread(shared, row); // not ordered with the worker's write
    QImage decoded = awaitResult(decoding);
    plantedWriteOnMainThread(decoded.bits(), decoded.bytesPerLine()); // ordered by the future's result
}

// A PDF worker's hand-over: the global pool, bytes handed back as the future's result. With
// `plant`, the worker also writes into a buffer the main thread writes meanwhile.
void pdfHandOver(bool plant) {
    QByteArray scratch(4096, '\0');
    uchar* shared = reinterpret_cast<uchar*>(scratch.data());
    QFuture<QByteArray> building = QtConcurrent::run([plant, shared] {
        QByteArray pdf(4096, '\0');
        plantedWriteOnWorker(reinterpret_cast<uchar*>(pdf.data()), pdf.size());
        if (plant)
            plantedWriteOnWorker(shared, 4096);
        return pdf;
    });
    if (plant)
        plantedWriteOnMainThread(shared, 4096); // not ordered with the worker's write
    QByteArray pdf = awaitResult(building);
    plantedWriteOnMainThread(reinterpret_cast<uchar*>(pdf.data()), pdf.size()); // ordered by the result
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The check is about the suppressions the tsan preset runs with: without them it proves nothing.
    const char* options = std::getenv("TSAN_OPTIONS");
    if (!options || !std::strstr(options, "suppressions=")) {
        std::fprintf(stderr, "tsan_planted_race: TSAN_OPTIONS names no suppression file\n");
        return 1;
    }
    const std::string_view which = argc > 1 ? argv[1] : "";
    if (which == "thumbnail") {
        thumbnailHandOver(true);
    } else if (which == "pdf") {
        pdfHandOver(true);
    } else if (which == "ordered") {
        thumbnailHandOver(false);
        pdfHandOver(false);
    } else {
        std::fprintf(stderr, "usage: tsan_planted_race thumbnail|pdf|ordered\n");
        return 2;
    }
    return 0;
}
