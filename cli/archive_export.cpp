/*
 * Writes one PDF per stored offer into a folder, spread over several threads. The options are read
 * and the target checked first, then the store is read, the folder made and old partial files
 * cleared, and only then do workers start. They share one run object: an atomic index hands out
 * offers, and a mutex guards the finished count and the problem texts. The calling thread prints
 * progress meanwhile, joins the workers and turns what they recorded into the outcome.
 */
#include "archive_export.h"

#include "core/errors.h"
#include "export_texts.h"
#include "new_file_writer.h"
#include "offer_document.h"
#include "options.h"
#include "output_target.h"
#include "stored_archive.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace merivo::cli {

namespace {

// Shared by the workers: the next offer to take, what was done, and the problems met.
class ExportRun {
public:
    // Keeps references to the offers and settings, so both must outlive the run and stay unchanged
    // while workers read them.
    ExportRun(const OfferList& offers, const CompanySettings& settings, AppLanguage language, QString folder)
        : m_offers(offers)
        , m_settings(settings)
        , m_language(language)
        , m_folder(std::move(folder)) {}

    void work() {
        // The atomic increment gives each index to one worker. With 3 offers and 2 workers the
        // counter ends at 5, as each worker takes one index past the end before it stops.
        for (qsizetype i = m_next++; i < m_offers.size(); i = m_next++) {
            const Offer& offer = *m_offers.at(i);
            QString problem;
            try {
                const QByteArray pdf = makeOfferPdf(offer, m_settings, m_language);
                const services::WrittenFile file =
                    services::writeNewFile(m_folder, exportFileName(offer.number, QStringLiteral("pdf")), pdf);
                problem = file.error.description; // the tool speaks English
            } catch (const Error& error) {
                problem = error.message();
            }
            // Taken only after the PDF is built and written, so workers hold each other up just
            // for the bookkeeping. Problems are therefore listed in the order offers finish, not
            // in archive order.
            std::lock_guard lock(m_mutex);
            if (!problem.isEmpty())
                m_problems << QStringLiteral("offer %1 skipped: %2").arg(offer.number, problem);
            // Skipped offers count as well; showProgress() ends only when this reaches the number
            // of offers.
            ++m_done;
            m_changed.notify_one();
        }
    }

    // Shows "N of M" on one line of standard error until every offer is done.
    void showProgress() {
        std::unique_lock lock(m_mutex);
        // No count equals -1, so "0 of N" is printed at once, even for an empty archive.
        qsizetype shown = -1;
        while (true) {
            if (m_done != shown) {
                shown = m_done;
                std::fprintf(stderr, "\rmerivo: %lld of %lld offers", static_cast<long long>(shown),
                             static_cast<long long>(m_offers.size()));
                std::fflush(stderr);
            }
            if (m_done == m_offers.size())
                break;
            // Waiting releases the mutex, which lets workers record results. A wake-up without a
            // new count prints nothing.
            m_changed.wait_for(lock, std::chrono::milliseconds(200));
        }
        std::fputc('\n', stderr);
    }

    // Reads without the lock, so call it only once the workers are joined.
    QStringList problems() const { return m_problems; }

private:
    const OfferList& m_offers;
    const CompanySettings& m_settings;
    const AppLanguage m_language;
    const QString m_folder;
    std::atomic<qsizetype> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qsizetype m_done = 0;
    QStringList m_problems;
};

// A run that was killed leaves its documents' hidden partial files (.ponuda_….part) in the folder.
void removeKilledRunsFiles(const QString& folder) {
    const QDir dir(folder);
    const QString pattern =
        QLatin1Char('.') + exportFileName(QStringLiteral("*"), QStringLiteral("pdf")) + QStringLiteral("*.part");
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

} // namespace

bool isArchiveExport(const QStringList& arguments) {
    // value(0) is an empty string when there are no arguments, so an empty list gives false.
    return arguments.value(0) == QLatin1String("pdf") && arguments.contains(QLatin1String("--all"));
}

Outcome runArchiveExport(const QStringList& arguments) {
    try {
        const QMap<QString, QString> options = readOptions(
            arguments, {QStringLiteral("--output"), QStringLiteral("--store"), QStringLiteral("--language")},
            {QStringLiteral("--all")});
        const QString folder = options.value(QStringLiteral("--output"));
        if (folder.isEmpty())
            throw InputError{QStringLiteral("missing --output FOLDER")};
        const QString storePath = options.value(QStringLiteral("--store"), defaultStorePath());
        checkOutputTarget(folder, OutputKind::Folder, false, storeFiles(storePath));
        StoredArchive archive;
        try {
            archive = readStoredArchive(storePath);
        } catch (const Error& error) {
            // Rethrown as InputError so that an unreadable store ends as BadInput below.
            throw InputError{error.message()};
        }
        const AppLanguage language = documentLanguage(options.value(QStringLiteral("--language")), archive.settings);
        if (!QDir().mkpath(folder))
            return {BuildFailed, QStringLiteral("cannot create the folder %1").arg(folder)};
        // Must come before the workers start, or it could delete the partial files they are
        // writing.
        removeKilledRunsFiles(folder);

        const CompanySettings settings = archive.settings.value_or(CompanySettings{});
        ExportRun run(archive.offers, settings, language, folder);
        // Each PDF is flushed to the disk before it takes its name, and a worker waits for that about
        // a third of its time: twice as many workers as cores keep every core building meanwhile.
        const int workers = std::max(1, std::min<int>(2 * QThread::idealThreadCount(), int(archive.offers.size())));
        std::vector<std::thread> threads;
        threads.reserve(workers);
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([&run] { run.work(); });
        run.showProgress();
        for (std::thread& thread : threads)
            thread.join();

        const QStringList problems = archive.damaged + run.problems();
        for (const QString& problem : problems)
            std::fprintf(stderr, "merivo: %s\n", problem.toLocal8Bit().constData());
        // Damaged records are counted apart from the readable offers. With 10 readable, 2 damaged
        // and 1 failed, the message says 9 of 12 written and 3 skipped.
        const qsizetype written = archive.offers.size() - run.problems().size();
        if (problems.isEmpty())
            return {};
        return {BuildFailed, QStringLiteral("%1 of %2 offers written to %3; %4 skipped")
                                 .arg(written)
                                 .arg(archive.offers.size() + archive.damaged.size())
                                 .arg(folder)
                                 .arg(problems.size())};
    } catch (const InputError& error) {
        return {BadInput, error.message};
    }
}

} // namespace merivo::cli
