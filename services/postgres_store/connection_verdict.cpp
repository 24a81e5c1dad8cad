#include "connection_verdict.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace merivo::services {

using platform::ConnectionVerdict;

ConnectionVerdict verdictForConnectionFailure(const QString& message) {
    // The words of a message, and a second part that must follow them when one word alone says
    // too little ("database \"x\" does not exist" against "permission denied for database").
    struct Pattern {
        const char* words;
        const char* then;
        ConnectionVerdict verdict;
    };
    // Order matters: a refused TLS demand also mentions the connection, and a failed password
    // names the user.
    static constexpr Pattern patterns[] = {
        {"server does not support SSL", "", ConnectionVerdict::TlsUnavailable},
        {"password authentication failed", "", ConnectionVerdict::WrongPassword},
        {"no password supplied", "", ConnectionVerdict::WrongPassword},
        {"authentication failed for user", "", ConnectionVerdict::WrongPassword},
        {"role \"", "does not exist", ConnectionVerdict::WrongPassword},
        {"database \"", "does not exist", ConnectionVerdict::NoSuchDatabase},
        {"no pg_hba.conf entry", "", ConnectionVerdict::NotAllowed},
        {"pg_hba.conf rejects", "", ConnectionVerdict::NotAllowed},
        {"permission denied for database", "", ConnectionVerdict::NotAllowed},
        {"Connection refused", "", ConnectionVerdict::Unreachable},
        {"could not translate host name", "", ConnectionVerdict::Unreachable},
        {"timeout expired", "", ConnectionVerdict::Unreachable},
        {"No route to host", "", ConnectionVerdict::Unreachable},
        {"Network is unreachable", "", ConnectionVerdict::Unreachable},
        {"could not connect to server", "", ConnectionVerdict::Unreachable},
        {"server closed the connection unexpectedly", "", ConnectionVerdict::Unreachable},
        {"could not receive data from server", "", ConnectionVerdict::Unreachable},
        {"could not send data to server", "", ConnectionVerdict::Unreachable},
        {"no connection to the server", "", ConnectionVerdict::Unreachable},
        {"terminating connection due to administrator command", "", ConnectionVerdict::Unreachable},
        {"No such file or directory", "", ConnectionVerdict::Unreachable}, // a socket folder without a server
    };
    for (const Pattern& pattern : patterns) {
        const qsizetype at = message.indexOf(QLatin1String(pattern.words));
        if (at >= 0 && message.indexOf(QLatin1String(pattern.then), at) >= 0)
            return pattern.verdict;
    }
    return ConnectionVerdict::Other;
}

QString unsafePasswordFile() {
    const QString path = qEnvironmentVariableIsEmpty("PGPASSFILE") ? QDir::homePath() + QStringLiteral("/.pgpass")
                                                                   : qEnvironmentVariable("PGPASSFILE");
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    // libpq's own rule: no rights at all for the group or others.
    return (status.st_mode & (S_IRWXG | S_IRWXO)) != 0 ? path : QString();
}

} // namespace merivo::services
