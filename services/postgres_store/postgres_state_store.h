#pragma once

#include "answer_watch.h"
#include "platform/database_choice.h"
#include "platform/state_store.h"
#include "server_connection.h"

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace merivo::services {

class ServerChangeListener;

// How a store uses the server.
struct ServerStoreOptions {
    // Only reads: an empty database reads as an empty archive and gets no tables, and nothing is
    // ever written (the tool's export and backup).
    bool readOnly = false;
    // How other sessions see this one, before who it is: "Merivo ana@laptop-ured" for the
    // program, "merivo import ana@laptop-ured" for the tool's import. A command waiting for the
    // archive names its holder by it.
    QString programName = QStringLiteral("Merivo");
    // How long the server may leave a statement without an answer (answer_watch.h) ...
    std::chrono::milliseconds answerBound = serverAnswerBound;
    // ... and how long a save waits for a whole-archive change (an import) to finish.
    std::chrono::milliseconds saveWait = std::chrono::milliseconds(5000);
};

// The program's state on the firm's shared PostgreSQL server: the same rows as the local SQLite
// store (`offers`, `prices`, `settings`, `set_aside`), made and brought up to date at first use.
// Several programs write at once: an offer row is written only over the revision it was read at
// (else a Conflict naming who changed it), a new offer's number is checked against everyone's
// inside the transaction that stores it, and the settings and the price list are merged with what
// is stored as the change asks, while no colleague's write of them can slip in between (the last
// save wins per field and per price entry). A lost connection is opened again at the next call.
class PostgresStateStore final : public platform::StateStore {
public:
    // With an empty `password` libpq takes it from ~/.pgpass.
    PostgresStateStore(platform::SharedServer server, QString password, ServerStoreOptions options = {});
    // The password asked for when the first connection is made (see askKeyringPassword).
    PostgresStateStore(platform::SharedServer server, PasswordSource password, ServerStoreOptions options = {});
    ~PostgresStateStore() override;

    platform::StoreResult<platform::StoredRecords> load() override;
    platform::StoreResult<QList<platform::OfferRow>> loadOfferColumns() override;
    platform::StoreResult<platform::StoredRecords> loadOverview() override;
    platform::StoreResult<QList<platform::OfferRow>> loadOffers(const QStringList& ids) override;
    platform::StoreResult<> apply(const platform::StoreChanges& changes) override;
    // Listens on a connection of its own to the server's announcements.
    void watchForChanges(std::function<void(const QString& table)> changed) override;
    // postgresql://user@host:port/database, without the password.
    QString location() const override;

    // Who is written beside each offer row this program stores ("ana@laptop-ured").
    QString author() const { return m_author; }

    // Holds the whole archive for this thread's connection until releaseWholeArchive (or the
    // store goes), for a change that replaces it: no other whole-archive change and no program's
    // save runs meanwhile. Waits up to `wait` for those holding it; then refuses as Busy, naming
    // the holder in the problem's `changedBy` (so does a save kept waiting too long). Should the
    // connection break meanwhile, every later call fails rather than go on without the hold.
    platform::StoreResult<> holdWholeArchive(std::chrono::milliseconds wait);
    void releaseWholeArchive();

private:
    QString connectionName() const;
    // The calling thread's connection, opened (and the schema brought up to date) when needed.
    platform::StoreResult<QSqlDatabase> open();
    // Drops the calling thread's connection, so the next call connects afresh.
    void dropConnection();
    // Runs `work` on the calling thread's connection; a failed connection becomes a problem of
    // `failureKind` and is dropped.
    template <typename T, typename Work>
    platform::StoreResult<T> withConnection(platform::StoreProblem::Kind failureKind, Work work);
    platform::StoreResult<platform::StoredRecords> read(bool withOfferJson);

    platform::SharedServer m_server;
    PasswordSource m_password;
    QString m_connectionPrefix;
    QString m_author;
    ServerStoreOptions m_options;
    std::atomic<bool> m_schemaChecked = false;
    // Read-only: the database holds no archive yet, so everything reads as empty.
    std::atomic<bool> m_noArchive = false;
    // The connection that holds the whole archive, if one does.
    QString m_holdingConnection;
    std::unique_ptr<ServerChangeListener> m_listener;
};

// The address of a shared store, without a password, as messages show it.
QString sharedStoreLocation(const platform::SharedServer& server);

} // namespace merivo::services
