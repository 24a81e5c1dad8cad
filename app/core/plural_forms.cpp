/*
 * Picks the noun form that follows a count and builds the "count noun" text shown to the user.
 * pluralForm turns the last one or two digits of the count into a form for the given language, and
 * countedText makes that form the ending of a catalogue key, looked up in the current language.
 */
#include "plural_forms.h"

#include "catalogue.h"

namespace merivo {

PluralForm pluralForm(qint64 count, AppLanguage language) {
    const qint64 n = count < 0 ? -count : count;
    const qint64 lastDigit = n % 10;
    const qint64 lastTwo = n % 100;
    switch (language) {
    case AppLanguage::hr:
        // 1, 21 and 101 take this form; 11 and 111 fall through to other.
        if (lastDigit == 1 && lastTwo != 11)
            return PluralForm::one;
        if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14))
            return PluralForm::few;
        return PluralForm::other;
    case AppLanguage::sl:
        // Slovenian goes by the last two digits, so 101 is one but 21 is other.
        if (lastTwo == 1)
            return PluralForm::one;
        if (lastTwo == 2)
            return PluralForm::two;
        if (lastTwo == 3 || lastTwo == 4)
            return PluralForm::few;
        return PluralForm::other;
    case AppLanguage::en:
    case AppLanguage::de:
    case AppLanguage::it:
        break;
    }
    return n == 1 ? PluralForm::one : PluralForm::other;
}

QString countedText(qint64 count, const char* key) {
    // Indexed by the numeric value of PluralForm, so the order must match the enum's.
    static constexpr const char* suffixes[] = {"One", "Two", "Few", "Other"};
    const QString formKey =
        QLatin1String(key) + QLatin1String(suffixes[static_cast<int>(pluralForm(count, currentAppLanguage))]);
    return QString::number(count) + QLatin1Char(' ') + text::trc(formKey);
}

} // namespace merivo
