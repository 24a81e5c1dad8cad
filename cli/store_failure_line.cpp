/*
 * Builds a one-line failure message by trying the catalogue's wording first and the store's own
 * description last, logging that description whole.
 */
#include "store_failure_line.h"

#include "core/catalogue.h"
#include "core/store_cause_text.h"

#include <QDebug>
#include <QDir>

namespace merivo::cli {

QString storeFailureLine(const QString& what, const platform::StoreProblem& problem, const QString& location,
                         AppLanguage language) {
    // The path the problem carries wins; `location` only stands in when it has none.
    const QString where = QDir::toNativeSeparators(problem.path.isEmpty() ? location : problem.path);
    qDebug().noquote() << "Merivo's store at" << where << "reported:" << problem.description;
    QString why;
    if (problem.kind == platform::StoreProblem::Kind::NotAStore)
        why = text::tr("storeNotAnArchive", language).arg(where);
    else if (const QString cause = storeCauseText(problem, where, language); !cause.isEmpty())
        why = cause;
    else
        why = problem.description.section(QLatin1Char('\n'), 0, 0).trimmed();
    // Catches an empty description and one that opens with a line break: "\nlocked" has an empty
    // first line.
    if (why.isEmpty())
        why = QStringLiteral("the store gave no reason");
    return what + QStringLiteral(": ") + why;
}

} // namespace merivo::cli
