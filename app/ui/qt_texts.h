#pragma once

#include "core/app_language.h"

namespace merivo::ui {

// Qt's own texts (a field's Undo / Copy / Paste menu, the print and file dialogs) in `language`,
// from Qt's translations when the system has them, else in English. Changing it sends every
// window a LanguageChange event, as the catalogue's language change does.
void useQtTextsIn(AppLanguage language);

} // namespace merivo::ui
