/*
 * Turns a store problem into one text for the user, trying the not-an-archive wording, then the
 * cause's wording, then the store's own description.
 */
#include "store_failure_text.h"

#include "core/catalogue.h"
#include "core/store_cause_text.h"

#include <QDebug>
#include <QDir>

namespace merivo {

QString storeFailureText(const platform::StoreProblem& problem, const QString& location, AppLanguage language) {
    const QString where = QDir::toNativeSeparators(problem.path.isEmpty() ? location : problem.path);
    if (problem.kind == platform::StoreProblem::Kind::NotAStore)
        return text::tr("storeNotAnArchive", language).arg(where);
    QString text = storeCauseText(problem, where, language);
    // Without wording for the cause, the description itself goes to the user, so it skips the log.
    if (text.isEmpty())
        return problem.description;
    qWarning().noquote() << "Merivo's store at" << where << "reported:" << problem.description;
    return text;
}

} // namespace merivo
