#pragma once

#include "core/app_language.h"
#include "platform/state_store.h"

#include <QString>

namespace merivo {

// The catalogue's words for why a store failed, in `language`, naming `where` (the file, folder or
// server concerned) and, for a store held by someone else, who: a Busy problem's `changedBy`, when
// the store knows ("merivo import ana@laptop-ured (since 13:02:11)"). Empty for a cause the
// program has no words for (the store's own description says it then). One wording for the
// program's screens and the `merivo` tool.
QString storeCauseText(const platform::StoreProblem& problem, const QString& where, AppLanguage language);

} // namespace merivo
