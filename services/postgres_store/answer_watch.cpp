#include "answer_watch.h"

#include "server_connection.h"

#include <libpq-fe.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace merivo::services {

using Clock = std::chrono::steady_clock;

struct AnswerWatch::Entry {
    int socket = -1;
    std::chrono::milliseconds bound{0};
    std::atomic<Clock::rep> lastAnswer{0}; // Clock ticks
    std::uint64_t bytesReceived = 0;       // the watching thread's alone
    std::atomic<bool> fired{false};
};

namespace {

thread_local AnswerWatch::Entry* watchedHere = nullptr;

Clock::rep now() {
    return Clock::now().time_since_epoch().count();
}

// The bytes the socket has received so far: the kernel counts them whoever reads, so a long result
// arriving slowly is seen as an answer while the driver is still busy with it. Nothing (0) for a
// socket that is not TCP.
std::uint64_t bytesReceivedOn(int socket) {
#ifdef _WIN32
    (void)socket;
    return 0;
#else
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return 0;
    return info.tcpi_bytes_received;
#endif
}

void shutDown(int socket) {
    // Shut, not closed: the number stays the driver's until it closes the connection itself, so it
    // can never name another file meanwhile; whatever waits on it returns at once.
#ifdef _WIN32
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

class Watchdog {
public:
    static Watchdog& instance() {
        static Watchdog watchdog;
        return watchdog;
    }

    void add(const std::shared_ptr<AnswerWatch::Entry>& entry) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
            m_entries.push_back(entry);
        }
        m_wake.notify_one();
    }

    // After this returns the entry's socket is never touched again.
    void remove(const std::shared_ptr<AnswerWatch::Entry>& entry) {
        std::lock_guard lock(m_mutex);
        std::erase(m_entries, entry);
    }

    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Watchdog() = default;

    void run() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (m_entries.empty())
                m_wake.wait(lock, [this] { return m_stopping || !m_entries.empty(); });
            else
                m_wake.wait_for(lock, std::chrono::milliseconds(200));
            for (const std::shared_ptr<AnswerWatch::Entry>& entry : m_entries)
                look(*entry);
        }
    }

    static void look(AnswerWatch::Entry& entry) {
        if (entry.fired)
            return;
        const std::uint64_t bytes = bytesReceivedOn(entry.socket);
        if (bytes != entry.bytesReceived) {
            entry.bytesReceived = bytes;
            entry.lastAnswer = now();
            return;
        }
        const auto silent = Clock::duration(now() - entry.lastAnswer.load());
        if (silent >= entry.bound) {
            entry.fired = true;
            shutDown(entry.socket);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::shared_ptr<AnswerWatch::Entry>> m_entries;
    std::thread m_thread;
    bool m_stopping = false;
};

// The socket of a QPSQL connection; -1 when there is none to watch.
int socketOf(QSqlDatabase& db) {
    const PGconn* connection = libpqConnection(db);
    return connection == nullptr ? -1 : PQsocket(connection);
}

} // namespace

AnswerWatch::AnswerWatch(QSqlDatabase& db, std::chrono::milliseconds bound) {
    const int socket = socketOf(db);
    if (socket < 0)
        return;
    m_entry = std::make_shared<Entry>();
    m_entry->socket = socket;
    m_entry->bound = bound;
    m_entry->lastAnswer = now();
    m_entry->bytesReceived = bytesReceivedOn(socket);
    m_previous = watchedHere;
    watchedHere = m_entry.get();
    Watchdog::instance().add(m_entry);
}

AnswerWatch::~AnswerWatch() {
    if (!m_entry)
        return;
    Watchdog::instance().remove(m_entry);
    watchedHere = m_previous;
}

bool AnswerWatch::fired() const {
    return m_entry && m_entry->fired;
}

void noteServerAnswered() {
    if (watchedHere != nullptr)
        watchedHere->lastAnswer = now();
}

} // namespace merivo::services
