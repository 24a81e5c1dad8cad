#pragma once

#include <QSqlDatabase>

#include <chrono>
#include <memory>

namespace merivo::services {

// How long the shared server may leave a connection without any answer before it is taken for
// gone. A server that stops (a frozen machine, a stopped process) still acknowledges TCP and its
// keepalives, and its statement timeout never runs, while the driver has no time limit of its
// own: without this a statement would wait for ever.
constexpr std::chrono::milliseconds serverAnswerBound{15000};

// Watches one connection while the calling thread uses it: when the server has sent nothing on it
// for the bound (no byte arrived and no statement was answered), the connection is shut down, so
// whatever waits on it fails at once, and fired() tells why. One thread of the process watches
// every connection; the connection itself is only ever used by its own thread, the watch only
// shuts its socket. A connection the watch cannot see (not open, not PostgreSQL's) is not watched.
class AnswerWatch {
public:
    AnswerWatch(QSqlDatabase& db, std::chrono::milliseconds bound = serverAnswerBound);
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    // The server did not answer for the bound and the connection was shut.
    bool fired() const;

    struct Entry;

private:
    std::shared_ptr<Entry> m_entry;
    Entry* m_previous = nullptr; // the watch this one stands in for on the thread
};

// The server answered a statement on the calling thread's watched connection: its time starts
// afresh. (Over TCP the watch also sees every byte arrive; over a local socket only this.)
void noteServerAnswered();

} // namespace merivo::services
