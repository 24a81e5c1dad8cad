#pragma once

#include "app_language.h"

#include <QString>

namespace merivo {

// The grammatical form a language gives a noun after a count. Croatian has three (1 ponuda,
// 3 ponude, 5 ponuda), Slovenian four with its dual (1 ponudba, 2 ponudbi, 3 ponudbe,
// 5 ponudb), English, German and Italian two.
enum class PluralForm { one, two, few, other };

PluralForm pluralForm(qint64 count, AppLanguage language);

// The count, a space and the catalogue text of `key` in the form the current language gives that
// count. The catalogue holds the forms under `key` + "One", "Two", "Few" and "Other"; each entry
// carries, in every language, the text that language uses for 1, 2, 3 and 5 respectively.
QString countedText(qint64 count, const char* key);

} // namespace merivo
