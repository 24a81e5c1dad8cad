/*
 * Checks which plural form a count selects and which text that form then gives. One test passes
 * the language straight to the form rule, one builds whole sentences through countedText, which
 * takes its language from the global currentAppLanguage, and one looks up the catalogue key of
 * each form. The global outlives a single test, so the test that sets it holds a guard that puts
 * the old value back.
 */
#include "core/catalogue.h"
#include "core/plural_forms.h"

#include <gtest/gtest.h>

using merivo::AppLanguage;
using merivo::countedText;
using merivo::PluralForm;

namespace {

// Reads the global when it is constructed and writes it back when it is destroyed, so it must be
// declared before the first assignment to currentAppLanguage.
struct LanguageGuard {
    AppLanguage saved = merivo::currentAppLanguage;
    ~LanguageGuard() { merivo::currentAppLanguage = saved; }
};

} // namespace

// The Croatian rows look at the last two digits: 21 and 101 end in 1 and give one, yet 11 and 111
// give other. The Slovenian rows do the same with a separate form for 2, so 102 gives two and 103
// gives few. In the English rows only 1 itself gives one, so 21 gives other.
TEST(PluralForms, EachLanguagePicksItsFormByTheLastDigits) {
    using enum PluralForm;
    struct Case {
        AppLanguage language;
        qint64 count;
        PluralForm form;
    } cases[] = {
        {AppLanguage::hr, 0, other},  {AppLanguage::hr, 1, one},     {AppLanguage::hr, 2, few},
        {AppLanguage::hr, 4, few},    {AppLanguage::hr, 5, other},   {AppLanguage::hr, 11, other},
        {AppLanguage::hr, 12, other}, {AppLanguage::hr, 14, other},  {AppLanguage::hr, 21, one},
        {AppLanguage::hr, 22, few},   {AppLanguage::hr, 111, other}, {AppLanguage::hr, 101, one},
        {AppLanguage::sl, 0, other},  {AppLanguage::sl, 1, one},     {AppLanguage::sl, 2, two},
        {AppLanguage::sl, 3, few},    {AppLanguage::sl, 4, few},     {AppLanguage::sl, 5, other},
        {AppLanguage::sl, 11, other}, {AppLanguage::sl, 101, one},   {AppLanguage::sl, 102, two},
        {AppLanguage::sl, 103, few},  {AppLanguage::sl, 111, other}, {AppLanguage::en, 0, other},
        {AppLanguage::en, 1, one},    {AppLanguage::en, 2, other},   {AppLanguage::en, 21, other},
        {AppLanguage::de, 1, one},    {AppLanguage::de, 3, other},   {AppLanguage::it, 1, one},
        {AppLanguage::it, 0, other},  {AppLanguage::it, 101, other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(merivo::pluralForm(c.count, c.language), c.form)
            << merivo::languageCode(c.language).toStdString() << " " << c.count;
}

TEST(PluralForms, CountsReadAsTheLanguageSaysThem) {
    LanguageGuard guard;
    struct Case {
        AppLanguage language;
        qint64 count;
        const char* offers;
        const char* prices;
    } cases[] = {
        // Zero keeps the home screen's long-standing texts.
        {AppLanguage::hr, 0, "0 sačuvanih ponuda", "0 stavki – dodaj svoje cijene"},
        {AppLanguage::hr, 1, "1 sačuvana ponuda", "1 stavka – dodaj svoje cijene"},
        {AppLanguage::hr, 3, "3 sačuvane ponude", "3 stavke – dodaj svoje cijene"},
        {AppLanguage::hr, 5, "5 sačuvanih ponuda", "5 stavki – dodaj svoje cijene"},
        {AppLanguage::en, 0, "0 saved offers", "0 items – add your prices"},
        {AppLanguage::en, 1, "1 saved offer", "1 item – add your prices"},
        {AppLanguage::en, 2, "2 saved offers", "2 items – add your prices"},
        {AppLanguage::de, 0, "0 gespeicherte Angebote", "0 Positionen – eigene Preise hinzufügen"},
        {AppLanguage::de, 1, "1 gespeichertes Angebot", "1 Position – eigene Preise hinzufügen"},
        {AppLanguage::it, 0, "0 offerte salvate", "0 voci – aggiungi i tuoi prezzi"},
        {AppLanguage::it, 1, "1 offerta salvata", "1 voce – aggiungi i tuoi prezzi"},
        {AppLanguage::sl, 0, "0 shranjenih ponudb", "0 postavk – dodajte svoje cene"},
        {AppLanguage::sl, 1, "1 shranjena ponudba", "1 postavka – dodajte svoje cene"},
        {AppLanguage::sl, 2, "2 shranjeni ponudbi", "2 postavki – dodajte svoje cene"},
        {AppLanguage::sl, 3, "3 shranjene ponudbe", "3 postavke – dodajte svoje cene"},
        {AppLanguage::sl, 5, "5 shranjenih ponudb", "5 postavk – dodajte svoje cene"},
    };
    for (const Case& c : cases) {
        // countedText gets no language argument, so the global has to be set before both calls of
        // each row.
        merivo::currentAppLanguage = c.language;
        EXPECT_EQ(countedText(c.count, "offerCount").toStdString(), c.offers);
        EXPECT_EQ(countedText(c.count, "priceCount").toStdString(), c.prices);
    }
}

TEST(PluralForms, EveryCountedTextHasAllFourForms) {
    for (const char* key : {"offerCount", "priceCount", "addedCount", "alreadyInOffer"}) {
        for (const char* form : {"One", "Two", "Few", "Other"}) {
            // The key is the base name with the form appended, for example "offerCountTwo". A
            // result equal to the key counts as a missing text. English is asked for Two and Few
            // too, although the English counts tested above never select them.
            const QString fullKey = QLatin1String(key) + QLatin1String(form);
            EXPECT_NE(merivo::text::tr(fullKey, AppLanguage::en), fullKey) << fullKey.toStdString();
        }
    }
}
