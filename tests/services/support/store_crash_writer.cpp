// Saves into a store in a loop until it is killed: each save adds the next numbered offer row and
// sets the settings to that number, in one change. After each save has been committed, its number
// goes to standard output.

#include "sqlite_state_store.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_crash_writer STORE\n");
        return 2;
    }
    merivo::services::SqliteStateStore store(QString::fromLocal8Bit(argv[1]));
    const auto loaded = store.load();
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.problem().description));
        return 1;
    }
    for (qint64 number = loaded.value().offers.size() + 1;; ++number) {
        merivo::platform::StoreChanges changes;
        merivo::platform::OfferRow row;
        row.id = QStringLiteral("offer-%1").arg(number);
        row.position = -number;
        row.json = QStringLiteral("{\"number\":\"%1\",\"note\":\"%2\"}")
                       .arg(number)
                       .arg(QString(500, QLatin1Char('x')))
                       .toUtf8();
        changes.offers.append(row);
        changes.settings = QByteArray::number(number);
        const auto written = store.apply(changes);
        if (!written.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(written.problem().description));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(number));
        std::fflush(stdout);
    }
}
