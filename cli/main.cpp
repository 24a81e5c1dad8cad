// merivo: renders an offer to PDF or JPEG from the command line, for scripts and for checking
// documents on machines without a screen; backs up, restores, exports and imports the store.

#include "archive_export.h"
#include "document_faces.h"
#include "render_command.h"
#include "store_commands.h"

#include <QGuiApplication>
#include <QHashSeed>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Every document allocates and frees working buffers of a few hundred kilobytes (zlib's, Qt's PDF
// engine's). glibc would hand such memory back to the kernel after each document and have it
// mapped and zeroed afresh for the next, which cost a fifth of a document's time; the tool keeps
// up to 64 MB of freed memory for reuse instead.
void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

// Standard error carries the tool's own one-line verdict; Qt's notices about the environment
// (a missing runtime folder and the like) would only bury it.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "merivo: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    // Qt seeds its hashes at random in each process, and the PDF engine writes the fonts in the
    // order of one: the same offer gave different bytes from run to run. With a fixed seed, set
    // before any hash exists, a document depends on its input alone (and its creation date).
    QHashSeed::setDeterministicGlobalSeed();
    keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("MERIVO_QT_MESSAGES"))
        qInstallMessageHandler(quietQtMessages);
    // Documents need fonts and images, not a display: run on the offscreen platform unless the
    // caller chose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // The help and the store commands draw nothing. Qt's font database still asks fontconfig for its
    // configuration when it goes away at the end, which would read the system's only to let go of it:
    // two thirds of the instructions of `merivo --help`.
    const bool help = arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h")) ||
                      arguments.value(0) == QLatin1String("help");
    const bool storeCommand = merivo::cli::isStoreCommand(arguments.value(0));
    if (help || storeCommand)
        merivo::cli::findNoSystemFonts();
    if (help) {
        std::fputs(merivo::cli::helpText().toLocal8Bit().constData(), stdout);
        std::fputs("\n", stdout);
        std::fputs(merivo::cli::storeHelpText().toLocal8Bit().constData(), stdout);
        return merivo::cli::Success;
    }
    // The store lives where the program keeps it, named as the program names itself.
    QCoreApplication::setApplicationName(QStringLiteral("Merivo"));
    const merivo::cli::Outcome outcome = storeCommand ? merivo::cli::runStoreCommand(arguments)
                                         : merivo::cli::isArchiveExport(arguments)
                                             ? merivo::cli::runArchiveExport(arguments)
                                             : merivo::cli::runRenderCommand(arguments);
    if (!outcome.message.isEmpty())
        std::fprintf(stderr, "merivo: %s\n", outcome.message.toLocal8Bit().constData());
    return outcome.exitCode;
}
