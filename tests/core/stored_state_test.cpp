// Reading the stored state keeps everything that can be read and sets the rest aside verbatim.

#include "core/settings_merge.h"
#include "core/store_transfer.h"
#include "core/stored_state.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace merivo;

// Empty input means that none of the three texts was stored. That is not damage: the lists come
// back empty and nothing is set aside. The settings come back without a value, not as a blank
// record, so "nothing stored" stays distinct from settings that were stored with empty fields.
TEST(StoredState, NothingStoredGivesTheDefaults) {
    const DecodedState state = decodeStoredState({});
    EXPECT_TRUE(state.offers.isEmpty());
    EXPECT_FALSE(state.settings.has_value());
    EXPECT_TRUE(state.prices.isEmpty());
    EXPECT_TRUE(state.unreadable.isEmpty());
}

// A round trip: what encodeState writes, decodeStoredState must read back with the same values, in
// the same order and with nothing set aside.
TEST(StoredState, EncodedStateReadsBackInOrder) {
    OfferList offers;
    // The later number comes first on purpose. A reader that sorted the offers by number would
    // return 01 before 02 and fail the check below.
    for (const char* number : {"02/05.24", "01/05.24"}) {
        auto offer = std::make_shared<Offer>();
        offer->number = QString::fromUtf8(number);
        offers.append(offer);
    }
    CompanySettings settings;
    settings.language = AppLanguage::it;
    PriceList prices = {PriceItem{QStringLiteral("A"), {}, {}, 1, 2, {}, {}},
                        PriceItem{QStringLiteral("B"), {}, {}, 1, 3, {}, {}}};
    const EncodedState encoded = encodeState(offers, settings, prices);

    // encodeState gives UTF-8 bytes while the reader takes optional texts, so each part is
    // converted first. The three go in by position: offers, settings, prices.
    const DecodedState state = decodeStoredState(
        {QString::fromUtf8(encoded.offers), QString::fromUtf8(encoded.settings), QString::fromUtf8(encoded.prices)});
    // ASSERT rather than EXPECT: the lines below index into the list, so a wrong size has to end
    // the test here instead of reading past the end.
    ASSERT_EQ(state.offers.size(), 2);
    EXPECT_EQ(state.offers[0]->number, QStringLiteral("02/05.24"));
    ASSERT_TRUE(state.settings.has_value());
    EXPECT_EQ(state.settings->language, AppLanguage::it);
    ASSERT_EQ(state.prices.size(), 2);
    EXPECT_EQ(state.prices[1].name, QStringLiteral("B"));
    EXPECT_TRUE(state.unreadable.isEmpty());
}

// Damage costs as little as possible. In a list, each bad element is set aside alone and its
// neighbours are kept; a list text that is not a JSON array goes aside as one entry. The settings
// are a single record, so one wrong field takes all of them.
TEST(StoredState, DamagedValuesAreSetAsideAndTheRestIsKept) {
    struct Case {
        const char* name;
        // Offers, settings and prices in that order; nullopt stands for a part that was not
        // stored, which must add no entry of its own.
        StoredTexts texts;
        int offers;
        bool settings;
        int prices;
        // One key for each entry set aside, repeats included. In "one offer with a wrong type" the
        // text in vatPercent and the bare 7 are two entries under the same key, while 01 and 03
        // stay, hence 2 offers.
        QStringList setAsideKeys;
    } cases[] = {
        {"offers not JSON",
         {QStringLiteral("[{\"number\":"), QStringLiteral("{\"language\":\"en\"}"),
          QStringLiteral("[{\"name\":\"A\"}]")},
         0,
         true,
         1,
         {QStringLiteral("merivo_offers")}},
        {"offers an object",
         {QStringLiteral("{}"), std::nullopt, std::nullopt},
         0,
         false,
         0,
         {QStringLiteral("merivo_offers")}},
        {"one offer with a wrong type",
         {QStringLiteral(R"([{"number":"01"},{"number":"02","vatPercent":"22"},{"number":"03"},7])"), std::nullopt,
          std::nullopt},
         2,
         false,
         0,
         {QStringLiteral("merivo_offers"), QStringLiteral("merivo_offers")}},
        {"settings of the wrong type",
         {std::nullopt, QStringLiteral("{\"name\":1}"), std::nullopt},
         0,
         false,
         0,
         {QStringLiteral("merivo_settings")}},
        {"settings an array",
         {std::nullopt, QStringLiteral("[]"), std::nullopt},
         0,
         false,
         0,
         {QStringLiteral("merivo_settings")}},
        {"one price with a wrong type",
         {std::nullopt, std::nullopt, QStringLiteral(R"([{"name":"A"},{"price":"x"}])")},
         0,
         false,
         1,
         {QStringLiteral("merivo_prices")}},
    };
    for (const Case& c : cases) {
        const DecodedState state = decodeStoredState(c.texts);
        EXPECT_EQ(state.offers.size(), c.offers) << c.name;
        EXPECT_EQ(state.settings.has_value(), c.settings) << c.name;
        EXPECT_EQ(state.prices.size(), c.prices) << c.name;
        // Collected into a list and compared whole, so a missing, extra or misplaced entry fails,
        // not just an unexpected key.
        QStringList keys;
        for (const UnreadableEntry& entry : state.unreadable) {
            keys.append(entry.key);
            // The wording of the reason is left open here; it just has to say something.
            EXPECT_FALSE(entry.reason.isEmpty()) << c.name;
        }
        EXPECT_EQ(keys, c.setAsideKeys) << c.name;
    }
}

TEST(StoredState, SetAsideTextIsTheDamagedValueItself) {
    // The text breaks off inside its first record, so no element can be cut out of it and the
    // entire text has to come back unchanged.
    const QString damaged = QStringLiteral("[{\"number\": \"01\", oops");
    const DecodedState whole = decodeStoredState({damaged, std::nullopt, std::nullopt});
    ASSERT_EQ(whole.unreadable.size(), 1);
    EXPECT_EQ(whole.unreadable[0].text, damaged);

    // The fault sits two levels down, a text where the item's quantity should be a number. The
    // offer "bad" goes aside as a whole, neither shortened by that item nor kept with a made-up
    // quantity.
    const DecodedState element =
        decodeStoredState({QStringLiteral(R"([{"number":"ok"},{"number":"bad","items":[{"quantity":"2"}]}])"),
                           std::nullopt, std::nullopt});
    ASSERT_EQ(element.unreadable.size(), 1);
    // Parsed again instead of compared as text: this checks that the entry is a JSON object of its
    // own, holding the right record.
    const QJsonObject kept = QJsonDocument::fromJson(element.unreadable[0].text.toUtf8()).object();
    EXPECT_EQ(kept.value(QStringLiteral("number")).toString(), QStringLiteral("bad"));
}

// The bad numbers sit in a plain field, in a nested item and under names such as zzz. The blanks
// around the commas are uneven on purpose: each record must be cut out exactly from its opening to
// its closing brace, without the blanks.
TEST(StoredState, ANumberOutOfRangeSetsAsideOnlyTheRecordThatHoldsIt) {
    // Valid JSON that no double can hold (1e400, and -1e-400, which vanishes to zero) once set the
    // whole list aside and the archive opened empty.
    const QString offers = QStringLiteral(
        R"([{"number":"1"},{"number":"2","items":[{"quantity":1e400}]}, {"number":"3","discountPercent":-1e-400} ,)"
        R"({"number":"4","zzz":[1E+999]},{"number":5,"x":1e400},{"number":"6"}])");
    const QString prices = QStringLiteral(R"([{"name":"A","price":-1e999},{"name":"B"}])");
    const DecodedState state = decodeStoredState({offers, QStringLiteral(R"({"name":"Firma","zzz":1e400})"), prices});

    QStringList kept;
    for (const OfferPtr& offer : state.offers)
        kept << offer->number;
    // Of the six offers, 2, 3 and 4 hold a number out of range and 5 has a number where its text
    // belongs, so the first and the last remain, in order.
    EXPECT_EQ(kept, QStringList({QStringLiteral("1"), QStringLiteral("6")}));
    ASSERT_EQ(state.prices.size(), 1);
    EXPECT_EQ(state.prices[0].name, QStringLiteral("B"));
    EXPECT_FALSE(state.settings.has_value()); // one record: set aside whole, as before

    struct Aside {
        QString key;
        QString text;
        // True when the reason must be exactly the range message, false when it must be some other
        // one.
        bool outOfRange;
    };
    // Entries come in the order offers, settings, prices, and within a list in the order of its
    // records. That gives four offers, one settings record and one price.
    const Aside expected[] = {
        {offersKey(), QStringLiteral(R"({"number":"2","items":[{"quantity":1e400}]})"), true},
        {offersKey(), QStringLiteral(R"({"number":"3","discountPercent":-1e-400})"), true},
        {offersKey(), QStringLiteral(R"({"number":"4","zzz":[1E+999]})"), true},
        {offersKey(), QStringLiteral(R"({"number":5,"x":1e400})"), false}, // the wrong type is named first
        {settingsKey(), QStringLiteral(R"({"name":"Firma","zzz":1e400})"), false},
        {pricesKey(), QStringLiteral(R"({"name":"A","price":-1e999})"), true},
    };
    // Checked before the loop, which uses one index for both lists and would run past the shorter
    // one.
    ASSERT_EQ(state.unreadable.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const UnreadableEntry& entry = state.unreadable[qsizetype(i)];
        EXPECT_EQ(entry.key, expected[i].key) << i;
        EXPECT_EQ(entry.text, expected[i].text) << i; // verbatim: it can be mended and read again
        // Both sides are truth values, so this also fails when the range message turns up where
        // another reason is expected, as for offer 5.
        EXPECT_EQ(entry.reason == QStringLiteral("a number out of range"), expected[i].outOfRange)
            << i << " " << entry.reason.toStdString();
    }
}

// A text pasted from another program can start with U+FEFF. It is the user's character: every way
// a stored text is read keeps it, including the ways through Qt's document, which on its own
// drops it.
TEST(StoredState, ATextThatStartsWithAByteOrderMarkKeepsIt) {
    const QString name = QStringLiteral("\uFEFFAna");
    // A record's text with the name where `around` has "%1".
    const auto around = [&name](const char* text) {
        // The quotes are added here, so the templates write %1 bare where a JSON string belongs.
        return QString::fromUtf8(text).arg(QLatin1Char('"') + name + QLatin1Char('"'));
    };
    const struct Route {
        const char* name;
        // A reading that fails returns an empty text. It cannot contain the name, so the failure
        // shows up in the check at the end under the route's own name.
        std::function<QString()> read; // where the name is found after the reading
    } routes[] = {
        {"stored and read back",
         [&] {
             auto offer = std::make_shared<Offer>();
             offer->client = name;
             const EncodedState encoded = encodeState({offer}, {}, {});
             const DecodedState state =
                 decodeStoredState({QString::fromUtf8(encoded.offers), std::nullopt, std::nullopt});
             return state.offers.size() == 1 ? state.offers[0]->client : QString();
         }},
        {"set aside from a list",
         [&] {
             // The number 5 has the wrong type and forces the record aside. The mark then has to
             // survive in the raw text that was cut out of the list, not in a decoded field.
             const DecodedState state =
                 decodeStoredState({around(R"([{"number":5,"client":%1}])"), std::nullopt, std::nullopt});
             return state.unreadable.size() == 1 ? state.unreadable[0].text : QString();
         }},
        {"set aside as one record",
         [&] {
             // Here a single record is read from bytes, and the caller's list receives the entry.
             // The result is ignored because the record is bound to be rejected.
             QList<UnreadableEntry> unreadable;
             decodeStoredOffer(around(R"({"number":5,"client":%1})").toUtf8(), unreadable);
             return unreadable.size() == 1 ? unreadable[0].text : QString();
         }},
        {"imported",
         [&] {
             const auto imported = readExportedState(
                 around(R"({"merivo_offers":[{"client":%1}],"merivo_settings":{},"merivo_prices":[]})").toUtf8());
             // The import gives one of several outcomes; get_if returns null for the others, so
             // the pointer is tested before the offers are read.
             const auto* state = std::get_if<ImportedState>(&imported);
             return state && state->offers.size() == 1 ? state->offers[0]->client : QString();
         }},
        {"settings saved over a colleague's",
         [&] {
             // Both texts have a name, and the one with the mark has to win over "Firma". Reading
             // the merged bytes back also shows that they are still valid settings.
             const QByteArray merged =
                 settingsOverStored(std::nullopt, around(R"({"name":%1})").toUtf8(), R"({"name":"Firma","phone":"1"})");
             QList<UnreadableEntry> unreadable;
             const std::optional<CompanySettings> settings = decodeStoredSettings(merged, unreadable);
             return settings ? settings->name : QString();
         }},
    };
    // The test is "contains", not equality, because the set-aside routes return the whole record's
    // text with the name somewhere inside it.
    for (const Route& route : routes) {
        const QString read = route.read();
        EXPECT_TRUE(read.contains(name)) << route.name << ": " << read.toStdString();
    }
}
