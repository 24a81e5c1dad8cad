#pragma once

#include "platform/database_choice.h"
#include "server_connection.h"

#include <QMutex>
#include <QThread>

#include <functional>

namespace merivo::services {

class ListenerConnection;

// Hears the shared server's announcements of changed rows (the tables' triggers NOTIFY
// "merivo_changes" with the table's name) on a connection and a thread of its own, and hands
// each to `changed` on that thread. A lost connection is checked for every two seconds and made
// again; once it is back, `changed` hears an empty name: anything may have changed meanwhile.
class ServerChangeListener {
public:
    using Changed = std::function<void(const QString& table)>;

    ServerChangeListener(platform::SharedServer server, PasswordSource password, Changed changed);
    // Ends the thread; `changed` is never called after this returns.
    ~ServerChangeListener();
    ServerChangeListener(const ServerChangeListener&) = delete;
    ServerChangeListener& operator=(const ServerChangeListener&) = delete;

private:
    QThread m_thread;
    ListenerConnection* m_connection = nullptr; // lives on m_thread
};

} // namespace merivo::services
