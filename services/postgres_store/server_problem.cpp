#include "server_problem.h"

#include "connection_verdict.h"

#include <QDebug>

namespace merivo::services {

using Cause = platform::StoreProblem::Cause;
using platform::StoreProblem;

Cause causeOfServerError(const QString& sqlState) {
    // Whole codes first: a class says too little where only some of its codes fit a cause.
    struct Code {
        const char* state;
        Cause cause;
    };
    static constexpr Code codes[] = {
        {"42501", Cause::NoPermission}, // insufficient_privilege: a role that may read but not write
        {"25006", Cause::NoPermission}, // read_only_sql_transaction: a read-only server or database
        {"53100", Cause::DiskFull},     // disk_full
        {"55P03", Cause::Busy},         // lock_not_available: another session holds the rows or tables
        {"40P01", Cause::Busy},         // deadlock_detected: the server ended this one of two waiting writes
        {"40001", Cause::Busy},         // serialization_failure: a concurrent write won
        {"XX001", Cause::Damaged},      // data_corrupted
        {"XX002", Cause::Damaged},      // index_corrupted
        {"58030", Cause::DiskError},    // io_error: the server's disk failed to read or write
    };
    for (const Code& code : codes) {
        if (sqlState == QLatin1String(code.state))
            return code.cause;
    }
    return Cause::Other;
}

bool serverErrorLostTheConnection(const QString& sqlState) {
    // Class 08 is the connection's own failures, except a protocol violation, which asking again
    // does not mend; 57P01-57P03 are the server shutting down, crashing or not yet accepting.
    if (sqlState.startsWith(QLatin1String("08")))
        return sqlState != QLatin1String("08P01");
    return sqlState == QLatin1String("57P01") || sqlState == QLatin1String("57P02") ||
           sqlState == QLatin1String("57P03");
}

StoreProblem serverProblem(const ServerConnectionFailure& failure, StoreProblem::Kind otherwise) {
    // The user reads one line; the driver's whole account goes to the log.
    qDebug().noquote() << "Merivo's shared server reported:" << failure.wholeText();
    const QString text = failure.text();
    const QString sqlState = failure.error.nativeErrorCode();
    // libpq gives a failed connection no error code, only its words.
    const bool away = serverErrorLostTheConnection(sqlState) ||
                      verdictForConnectionFailure(text) == platform::ConnectionVerdict::Unreachable;
    if (away)
        return StoreProblem(StoreProblem::Kind::Unreachable, text);
    return StoreProblem(otherwise, text, causeOfServerError(sqlState));
}

} // namespace merivo::services
