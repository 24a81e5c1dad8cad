// What the shared store reports for a failed statement: the server's error code (SQLSTATE) picks
// the cause the user reads in their language, and a broken connection is told apart from a refusal
// whether or not the failure carries a code (libpq gives a failed connection none).

#include "server_problem.h"

#include <QSqlError>

#include <gtest/gtest.h>

using merivo::platform::StoreProblem;
using merivo::services::ServerConnectionFailure;
using merivo::services::serverProblem;

namespace {

using Cause = StoreProblem::Cause;
using Kind = StoreProblem::Kind;

ServerConnectionFailure failure(const char* sqlState, const char* message) {
    return {QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString::fromUtf8(message),
                      QSqlError::StatementError, QString::fromLatin1(sqlState))};
}

} // namespace

TEST(ServerProblem, TheServersErrorCodeNamesTheCause) {
    struct Case {
        const char* sqlState;
        const char* message;
        Kind asked; // what the failed call reports when the server refused it
        Kind kind;
        Cause cause;
    };
    const Case cases[] = {
        // Refusals with a cause the user can act on, for reads and writes alike.
        {"42501", "permission denied for table offers", Kind::WriteRefused, Kind::WriteRefused, Cause::NoPermission},
        {"42501", "permission denied for schema public", Kind::Unreadable, Kind::Unreadable, Cause::NoPermission},
        {"25006", "cannot execute INSERT in a read-only transaction", Kind::WriteRefused, Kind::WriteRefused,
         Cause::NoPermission},
        {"53100", "could not extend file \"base/16384/16385\": No space left on device", Kind::WriteRefused,
         Kind::WriteRefused, Cause::DiskFull},
        {"55P03", "canceling statement due to lock timeout", Kind::WriteRefused, Kind::WriteRefused, Cause::Busy},
        {"40P01", "deadlock detected", Kind::WriteRefused, Kind::WriteRefused, Cause::Busy},
        {"40001", "could not serialize access due to concurrent update", Kind::WriteRefused, Kind::WriteRefused,
         Cause::Busy},
        {"XX001", "invalid page in block 0 of relation base/16384/16385", Kind::Unreadable, Kind::Unreadable,
         Cause::Damaged},
        {"XX002", "index \"offers_pkey\" contains unexpected zero page", Kind::Unreadable, Kind::Unreadable,
         Cause::Damaged},
        {"58030", "could not read block 3 in file \"base/16384/16385\": Input/output error", Kind::Unreadable,
         Kind::Unreadable, Cause::DiskError},
        // Neighbours of those codes in their classes say nothing the user can act on.
        {"53200", "out of memory", Kind::WriteRefused, Kind::WriteRefused, Cause::Other},
        {"55000", "object not in prerequisite state", Kind::WriteRefused, Kind::WriteRefused, Cause::Other},
        {"40002", "transaction integrity constraint violation", Kind::WriteRefused, Kind::WriteRefused, Cause::Other},
        {"XX000", "internal error", Kind::Unreadable, Kind::Unreadable, Cause::Other},
        {"42P01", "relation \"offers\" does not exist", Kind::Unreadable, Kind::Unreadable, Cause::Other},
        {"23505", "duplicate key value violates unique constraint", Kind::WriteRefused, Kind::WriteRefused,
         Cause::Other},
        {"57014", "canceling statement due to statement timeout", Kind::WriteRefused, Kind::WriteRefused, Cause::Other},
        // The connection broke or the server is going down: it may answer when asked again.
        {"08006", "connection failure", Kind::WriteRefused, Kind::Unreachable, Cause::Other},
        {"08003", "connection does not exist", Kind::Unreadable, Kind::Unreachable, Cause::Other},
        {"57P01", "terminating connection due to administrator command", Kind::WriteRefused, Kind::Unreachable,
         Cause::Other},
        {"57P03", "the database system is starting up", Kind::Unreadable, Kind::Unreachable, Cause::Other},
        // A protocol violation does not mend by asking again.
        {"08P01", "invalid frontend message type 0", Kind::WriteRefused, Kind::WriteRefused, Cause::Other},
        // No code at all: libpq's own words tell a lost server from a refusal.
        {"", "server closed the connection unexpectedly", Kind::WriteRefused, Kind::Unreachable, Cause::Other},
        {"", "Connection refused", Kind::Unreadable, Kind::Unreachable, Cause::Other},
        {"", "password authentication failed for user \"ana\"", Kind::Unreadable, Kind::Unreadable, Cause::Other},
    };
    for (const Case& c : cases) {
        const StoreProblem problem = serverProblem(failure(c.sqlState, c.message), c.asked);
        EXPECT_EQ(problem.kind, c.kind) << c.sqlState << " " << c.message;
        EXPECT_EQ(problem.cause, c.cause) << c.sqlState << " " << c.message;
        // The server's own words stay for the log.
        EXPECT_EQ(problem.description, QString::fromUtf8(c.message)) << c.sqlState;
    }
}

// The user reads one line: the server's first, without its severity word; what follows (DETAIL,
// the statement with a caret under it) and the driver's own words stay for the log. A failure
// that carries no words at all still says something.
TEST(ServerProblem, TheUserReadsOneLineAndNeverAnEmptyOne) {
    struct Case {
        QSqlError error;
        const char* says;
    };
    const Case cases[] = {
        {QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                   QStringLiteral("ERROR:  relation \"offer\" does not exist\nLINE 1: SELECT id FROM offer\n"
                                  "                            ^\n(42P01)"),
                   QSqlError::StatementError, QStringLiteral("42P01")),
         "relation \"offer\" does not exist"},
        {QSqlError(QStringLiteral("QPSQL: Unable to connect"),
                   QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: Connection refused\n"
                                  "\tIs the server running on that host and accepting TCP/IP connections?\n"),
                   QSqlError::ConnectionError),
         "connection to server at \"10.0.0.5\", port 5432 failed: Connection refused"},
        {QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString(), QSqlError::StatementError),
         "QPSQL: Unable to create query"},
        {QSqlError(QString(), QStringLiteral("\n"), QSqlError::StatementError, QStringLiteral("XX000")),
         "the server gave no reason (code XX000)"},
        {QSqlError(QString(), QString(), QSqlError::UnknownError), "the server gave no reason"},
    };
    for (const Case& c : cases) {
        const StoreProblem problem = serverProblem(ServerConnectionFailure{c.error}, Kind::Unreadable);
        EXPECT_EQ(problem.description.toStdString(), c.says);
    }
}
