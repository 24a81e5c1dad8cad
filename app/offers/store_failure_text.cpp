/*
 * Turns a store problem into text for the user: a set text when the place is not a store,
 * otherwise the catalogue's text for the cause, otherwise the problem's own description. When a
 * cause text replaces the description, the description goes to the log, so the technical detail is
 * still to be found.
 */
#include "store_failure_text.h"

#include "core/catalogue.h"

#include <QDebug>
#include <QDir>

namespace merivo {

namespace {

using Cause = platform::StoreProblem::Cause;

// The catalogue's wording of a cause; empty when the program has none for it.
QString causeText(Cause cause, AppLanguage language) {
    switch (cause) {
    case Cause::DiskFull:
        return text::tr("storeDiskFull", language);
    case Cause::NoPermission:
        return text::tr("storeNoPermission", language);
    case Cause::Busy:
        return text::tr("storeBusy", language);
    case Cause::Damaged:
        return text::tr("storeDamaged", language);
    case Cause::DiskError:
        return text::tr("storeDiskError", language);
    case Cause::NewerVersion:
        return text::tr("storeNewerVersion", language);
    case Cause::Other:
        break;
    }
    return {};
}

} // namespace

QString storeFailureText(const platform::StoreProblem& problem, const QString& location, AppLanguage language) {
    // The problem's own path wins over the general location; on Windows "C:/data" is shown as
    // "C:\data".
    const QString where = QDir::toNativeSeparators(problem.path.isEmpty() ? location : problem.path);
    // The kind is tested first, so the cause is not consulted for something that is not a store.
    if (problem.kind == platform::StoreProblem::Kind::NotAStore)
        return text::tr("storeNotAnArchive", language).arg(where);
    const QString text = causeText(problem.cause, language);
    if (text.isEmpty())
        return problem.description;
    qWarning().noquote() << "Merivo's store at" << where << "reported:" << problem.description;
    return text.arg(where);
}

} // namespace merivo
