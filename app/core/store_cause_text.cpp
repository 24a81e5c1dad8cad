/*
 * Turns a store failure into a sentence in the requested language that names the place concerned.
 * storeCauseText first handles a busy store whose holder is known, then falls back on wordsFor,
 * which maps the cause to a catalogue text still holding its placeholder.
 */
#include "store_cause_text.h"

#include "catalogue.h"

namespace merivo {

namespace {

QString wordsFor(platform::StoreProblem::Cause cause, AppLanguage language) {
    using Cause = platform::StoreProblem::Cause;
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

QString storeCauseText(const platform::StoreProblem& problem, const QString& where, AppLanguage language) {
    // Without a known holder, a Busy problem gets the general storeBusy text below.
    if (problem.cause == platform::StoreProblem::Cause::Busy && !problem.changedBy.isEmpty())
        return text::tr("storeHeldBy", language).arg(where, problem.changedBy);
    const QString words = wordsFor(problem.cause, language);
    // An empty text has no placeholder for arg to fill, so it is returned as it is.
    return words.isEmpty() ? words : words.arg(where);
}

} // namespace merivo
