#pragma once

#include "core/app_language.h"
#include "platform/state_store.h"

#include <QString>

namespace merivo::cli {

// The one line standard error gets when a store failed: what was not done ("the archive cannot be
// read"), then why, in `language`: a cause the user can act on in the catalogue's words, naming
// `location`, else the store's own words, their first line. Never empty after the colon; the
// store's whole account goes to the log (shown with MERIVO_QT_MESSAGES set).
QString storeFailureLine(const QString& what, const platform::StoreProblem& problem, const QString& location,
                         AppLanguage language = AppLanguage::en);

} // namespace merivo::cli
