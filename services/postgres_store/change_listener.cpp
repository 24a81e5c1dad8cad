#include "change_listener.h"

#include "answer_watch.h"
#include "server_connection.h"

#include <QSqlDriver>
#include <QTimer>
#include <QUuid>

namespace merivo::services {

namespace {

constexpr const char* channel = "merivo_changes";
constexpr int checkMilliseconds = 2000;

} // namespace

// The listening connection, on the listener's thread: the driver delivers notifications through
// that thread's event loop.
class ListenerConnection : public QObject {
public:
    ListenerConnection(platform::SharedServer server, PasswordSource password, ServerChangeListener::Changed changed)
        : m_server(std::move(server))
        , m_password(std::move(password))
        , m_changed(std::move(changed))
        , m_name(QStringLiteral("merivo-listener-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

    ~ListenerConnection() override { disconnectFromServer(); }

    // Connects, and checks the connection from then on.
    void begin() {
        m_check = new QTimer(this);
        m_check->setInterval(checkMilliseconds);
        connect(m_check, &QTimer::timeout, this, [this] { check(); });
        m_check->start();
        check();
    }

private:
    void check() {
        if (m_listening) {
            bool answered = false;
            {
                QSqlDatabase db = QSqlDatabase::database(m_name, false);
                // A stopped server would hold the probe, and this thread, for ever.
                AnswerWatch watch(db);
                QSqlQuery probe(db);
                answered = db.isOpen() && probe.exec(QStringLiteral("SELECT 1"));
            }
            if (answered)
                return;
            disconnectFromServer();
            m_missedSome = true;
        }
        try {
            QSqlDatabase db = openServerConnection(m_server, m_password(), m_name);
            connect(db.driver(), &QSqlDriver::notification, this,
                    [this](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
                        m_changed(payload.toString());
                    });
            if (!db.driver()->subscribeToNotification(QString::fromLatin1(channel))) {
                disconnectFromServer();
                return;
            }
            m_listening = true;
        } catch (const ServerConnectionFailure&) {
            disconnectFromServer();
            m_missedSome = true;
            return;
        }
        // Back after a break: what was announced meanwhile was not heard.
        if (m_missedSome) {
            m_missedSome = false;
            m_changed(QString());
        }
    }

    void disconnectFromServer() {
        m_listening = false;
        if (!QSqlDatabase::contains(m_name))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    platform::SharedServer m_server;
    PasswordSource m_password;
    ServerChangeListener::Changed m_changed;
    QString m_name;
    QTimer* m_check = nullptr;
    bool m_listening = false;
    bool m_missedSome = false; // the first connection hears everything from its start
};

ServerChangeListener::ServerChangeListener(platform::SharedServer server, PasswordSource password, Changed changed) {
    m_connection = new ListenerConnection(std::move(server), std::move(password), std::move(changed));
    m_connection->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_connection, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(m_connection, [connection = m_connection] { connection->begin(); });
}

ServerChangeListener::~ServerChangeListener() {
    // The connection is deleted on its own thread as the thread finishes.
    m_thread.quit();
    m_thread.wait();
}

} // namespace merivo::services
