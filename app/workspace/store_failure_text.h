#pragma once

#include "core/app_language.h"
#include "platform/state_store.h"

#include <QString>

namespace merivo {

// What the user reads of a store's problem, in `language`: another kind of file in the store's
// place is named as not an archive, and a cause the user can act on (a full disk, no permission,
// another program holding the store, a damaged file ...) is said in the program's own words, with
// the store's English detail left to the log. Anything else is said in the store's own words.
// `location` is where the store is, named in the text unless the problem names a path of its own.
QString storeFailureText(const platform::StoreProblem& problem, const QString& location, AppLanguage language);

} // namespace merivo
