// Reading the stored state straight from its texts gives the same state as letting Qt parse each
// text whole and reading every record key by key from Qt's objects, as the program did before:
// the same records, and the same entries set aside with the same texts and reasons. Qt parses the
// texts as the program hands them to it, so that it keeps a U+FEFF that starts a string.

#include "core/errors.h"
#include "core/json_sources.h"
#include "core/stored_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "exact_forms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

using namespace merivo;

namespace {

// --- the reading with Qt parsing first ---------------------------------------------------------

QString compactText(const QJsonValue& value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A QJsonDocument holds only an object or an array, so any other value is wrapped in an array
    // and the brackets are cut off again: 5 is written as [5] and gives 5.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Gives the document, or nothing after adding exactly one entry that holds the whole text. Callers
// therefore only have to stop on an empty result and must not add an entry of their own.
std::optional<QJsonDocument> parseWhole(const QString& key, const QString& text, bool wantArray,
                                        QList<UnreadableEntry>& unreadable) {
    QJsonParseError error;
    const QJsonDocument document = json::parseDocumentWithQt(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        unreadable.append({key, text, QStringLiteral("not valid JSON: ") + error.errorString()});
        return std::nullopt;
    }
    // Text can be valid JSON and still be of the wrong kind: "{}" stored for the offers is set
    // aside whole as "not a JSON array".
    if (wantArray ? !document.isArray() : !document.isObject()) {
        unreadable.append(
            {key, text, wantArray ? QStringLiteral("not a JSON array") : QStringLiteral("not a JSON object")});
        return std::nullopt;
    }
    return document;
}

// Damage to the syntax costs the whole list, but a wrong element costs only itself: from
// [1,{"number":"ok"}] the 1 is set aside and the offer is still added. Entries are appended in the
// order of the array, which the comparison relies on. Record cannot be deduced from the arguments
// and has to be named by the caller.
template <typename Record, typename Add>
void readElements(const QString& key, const QString& text, QList<UnreadableEntry>& unreadable, Add add) {
    const auto document = parseWhole(key, text, true, unreadable);
    if (!document)
        return;
    for (const QJsonValue& element : document->array()) {
        if (!element.isObject()) {
            unreadable.append({key, compactText(element), QStringLiteral("an element is not a JSON object")});
            continue;
        }
        try {
            // fromJson throws before add is called, so a record that is only partly readable never
            // reaches the state.
            add(Record::fromJson(element.toObject()));
        } catch (const JsonTypeError& error) {
            unreadable.append({key, compactText(element), error.message()});
        }
    }
}

// The reference reading that the program's own is measured against. Offers, settings and prices
// are read in this order because all three append to the same unreadable list, and the order of
// that list is compared too. A text that is absent leaves its part of the state empty and adds no
// entry.
DecodedState decodeWithQt(const StoredTexts& texts) {
    DecodedState state;
    if (texts.offers) {
        readElements<Offer>(offersKey(), *texts.offers, state.unreadable, [&state](Offer offer) {
            state.offers.append(std::make_shared<const Offer>(std::move(offer)));
        });
    }
    if (texts.settings) {
        if (const auto document = parseWhole(settingsKey(), *texts.settings, false, state.unreadable)) {
            try {
                state.settings = CompanySettings::fromJson(document->object());
            } catch (const JsonTypeError& error) {
                // Settings are a single record, so one wrong field sets the whole text aside as it
                // was stored, not in the compact form used for elements of a list.
                state.unreadable.append({settingsKey(), *texts.settings, error.message()});
            }
        }
    }
    if (texts.prices) {
        readElements<PriceItem>(pricesKey(), *texts.prices, state.unreadable,
                                [&state](PriceItem entry) { state.prices.append(std::move(entry)); });
    }
    return state;
}

// --- states in a form that tells every difference apart ----------------------------------------

std::string form(const QString& text) {
    return test::stringForm(text);
}

// Walks the value recursively. A comma follows every element, so an empty array gives "[]" and an
// array holding null gives "[null,]". Members are written in the order they are stored, so a
// different key order counts as a difference as well.
std::string form(const JsonValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, double>) {
                return test::numberForm(v); // -0 differs from 0
            } else if constexpr (std::is_same_v<T, QString>) {
                return form(v);
            } else if constexpr (std::is_same_v<T, JsonArray>) {
                std::string out = "[";
                for (const JsonValue& element : v)
                    out += form(element) + ',';
                return out + ']';
            } else {
                std::string out = "{";
                for (const JsonMember& member : v)
                    out += std::string(member.key) + ':' + form(member.value) + ',';
                return out + '}';
            }
        },
        value.variant());
}

// The section names stop a record of one list from being taken for one of the next. Records are
// compared through toJson, so a member that is not written there is not compared.
std::string form(const DecodedState& state) {
    std::string out = "offers\n";
    for (const OfferPtr& offer : state.offers)
        out += form(JsonValue(offer->toJson())) + '\n';
    // The word "none" tells settings that were absent or set aside from settings that were read
    // and hold only defaults.
    out += "settings\n" + (state.settings ? form(JsonValue(state.settings->toJson())) : std::string("none")) + '\n';
    out += "prices\n";
    for (const PriceItem& entry : state.prices)
        out += form(JsonValue(entry.toJson())) + '\n';
    out += "set aside\n";
    // The key, the text and the reason are all part of the form, so the two readings must agree on
    // the wording of each reason and not only on what they reject.
    for (const UnreadableEntry& entry : state.unreadable)
        out += entry.key.toStdString() + ' ' + form(entry.text) + ' ' + entry.reason.toStdString() + '\n';
    return out;
}

// No expected result is written down anywhere: both readings get the same texts and must agree.
// The name is printed because the forms alone do not tell which case failed.
void expectSameAsWithQt(const StoredTexts& texts, const std::string& name) {
    EXPECT_EQ(form(decodeStoredState(texts)), form(decodeWithQt(texts))) << name;
}

// The outer array and the object add two levels to the given depth, so nested(1022) is 1024 levels
// deep and nested(1023) is 1025, one on each side of the limit.
QString nested(int depth) {
    return QStringLiteral("[{\"number\":\"1\",\"x\":") + QStringLiteral("[").repeated(depth) +
           QStringLiteral("]").repeated(depth) + QStringLiteral("}]");
}

// --- a generated state -------------------------------------------------------------------------

class Generator {
public:
    // Exotic values do not survive a round trip unchanged: -0, numbers that are not finite, and
    // lone surrogates (written as U+FFFD).
    explicit Generator(bool exotic)
        : m_exotic(exotic) {}

    // The pieces mix plain letters with what is hard to write or read: quotes, backslashes,
    // control characters, letters outside ASCII, a surrogate pair and U+FEFF. A quarter of the
    // texts are made empty outright, and the others have up to 11 pieces.
    QString text() {
        static const char16_t* const pieces[] = {u"a",  u"Z",  u"0",      u" ",      u"\"", u"\\",  u"/",
                                                 u"\n", u"\t", u"\x01",   u"\x1f",   u"Š",  u"č",   u"€",
                                                 u"é",  u"😀",  u"Ilica ", u"d.o.o.", u"m2", u"kom", u"\uFEFF"};
        QString out;
        const int length = pick(4) == 0 ? 0 : pick(12);
        for (int i = 0; i < length; ++i) {
            // The offset runs from 0 to 0x7FF, which covers the high and the low surrogates,
            // U+D800 to U+DFFF.
            if (m_exotic && pick(40) == 0)
                out += QChar(0xD800 + pick(0x800));
            else
                out += QStringView(pieces[pick(std::size(pieces))]);
        }
        return out;
    }

    double number() {
        // The cases from 5 on are the exotic ones, so the count passed to pick is what keeps them
        // out of a plain state. A new plain case has to go before them, with both counts raised.
        switch (pick(m_exotic ? 8 : 5)) {
        case 0:
            return pick(1000);
        case 1:
            return pick(1000000) / 100.0;
        case 2: {
            // Takes 64 random bits as a double, which reaches magnitudes and digit counts that the
            // other cases do not. Some patterns are NaN or infinity, and these are replaced by
            // 1e300 so that a plain state stays finite.
            const double value = std::bit_cast<double>((std::uint64_t{m_random()} << 32) | m_random());
            return std::isfinite(value) ? value : 1e300;
        }
        case 3:
            return 5e-324;
        case 4:
            // The minus applies to the int before the division, so a pick of 0 gives 0.0 and not
            // -0.0, which a plain state must not contain.
            return -pick(100) / 8.0;
        case 5:
            return -0.0;
        case 6:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            return -std::numeric_limits<double>::infinity();
        }
    }

    OfferList offers(int count) {
        OfferList offers;
        for (int i = 0; i < count; ++i) {
            Offer offer;
            for (QString* field :
                 {&offer.number, &offer.date, &offer.time, &offer.place, &offer.type, &offer.client, &offer.clientOib,
                  &offer.clientAddress, &offer.clientPhone, &offer.clientEmail, &offer.object, &offer.note})
                *field = text();
            offer.discountPercent = number();
            offer.currency = pick(2) ? QStringLiteral("BAM") : QStringLiteral("EUR");
            offer.vatEnabled = pick(2);
            offer.vatPercent = number();
            // The count is drawn once, when the loop starts, and gives 0 to 20 items. The values
            // in the braces are evaluated from left to right, so the draws for one item come in a
            // fixed order.
            for (int j = pick(21); j > 0; --j)
                offer.items.append({text(), text(), number(), text(), number(), offer.currency});
            for (int j = pick(3); j > 0; --j)
                offer.previousWorks.append(text());
            offer.status = allOfferStatuses[static_cast<std::size_t>(pick(allOfferStatuses.size()))];
            offers.append(std::make_shared<const Offer>(std::move(offer)));
        }
        return offers;
    }

    CompanySettings settings() {
        // The language is set to one that is not the default, so a reading that lost it would fall
        // back to Croatian and show up as a difference.
        CompanySettings settings{text(), text(), text(), text(), text(), text(), text(), text(), AppLanguage::de};
        return settings;
    }

    PriceList prices(int count) {
        PriceList prices;
        for (int i = 0; i < count; ++i) {
            // The two empty braces stand for the currency, which is set on the next line, and for
            // the last member, which the stored form does not contain.
            PriceItem entry{text(), text(), text(), number(), number(), {}, {}};
            entry.currency = pick(2) ? QStringLiteral("BAM") : QStringLiteral("EUR");
            prices.append(entry);
        }
        return prices;
    }

private:
    // Gives a value from 0 to count - 1. The count must not be 0, since it is the divisor.
    int pick(std::size_t count) { return static_cast<int>(m_random() % count); }

    bool m_exotic;
    // The seed is fixed, so a failure comes back when the same build is run again. Each test makes
    // its own Generator and so starts from the beginning of the sequence.
    std::mt19937 m_random{20240531};
};

// The encoded state holds UTF-8 bytes while the reading takes QStrings. All three texts are set,
// so no part counts as absent.
StoredTexts storedTexts(const EncodedState& encoded) {
    return {QString::fromUtf8(encoded.offers), QString::fromUtf8(encoded.settings), QString::fromUtf8(encoded.prices)};
}

} // namespace

// Rows give only a text, and the right result is whatever the reading through Qt makes of it. In
// the row of elements that are not objects, two offers are read and seven elements are set aside,
// and the nested {"b":2,"a":1} is expected with its keys sorted, because QJsonObject sorts them.
// Where a wrong type is followed by damage, the whole text is set aside as one entry, since Qt
// parses everything before any record is read.
TEST(StoredStateReading, DamagedAndOddTextsReadAsWithQt) {
    struct Case {
        const char* name;
        // The order is offers, settings, prices, with std::nullopt for a text that is not stored.
        // That differs from an empty list such as "[]", which is read and gives no records.
        StoredTexts texts;
    } cases[] = {
        {"a repeated key: the last counts",
         {QStringLiteral(R"([{"number":5,"number":"x"},{"number":"x","number":5},{"client":"a","client":null}])"),
          std::nullopt, std::nullopt}},
        {"a repeated list", {QStringLiteral(R"([{"items":[{"unit":"m2"}],"items":[]}])"), std::nullopt, std::nullopt}},
        {"a repeated key spelt with an escape",
         {QStringLiteral(R"([{"number":"a","numb\u0065r":"b"},{"\u0063lient":"c"}])"), std::nullopt, std::nullopt}},
        {"several wrong fields: the first in the record's order is named",
         {QStringLiteral(R"([{"vatPercent":"x","number":5},{"items":[{"unit":1,"quantity":"2"}],"note":[]}])"),
          std::nullopt, std::nullopt}},
        {"elements that are not objects",
         {QStringLiteral(R"([1,"x",null,true,[1,{"b":2,"a":1}],{"number":"ok"},{}, -0.0 ,1e2])"), std::nullopt,
          std::nullopt}},
        {"wrong item lists",
         {QStringLiteral(R"([{"items":[{"quantity":"2"}]},{"items":[1]},{"items":{}},{"items":null},{"items":[]}])"),
          std::nullopt, std::nullopt}},
        {"unknown keys of every kind",
         {QStringLiteral(R"([{"zzz":{"a":[1,2,{"b":null}]},"number":"1","x":"\u0000","y":-0,"z":[[[]]]}])"),
          std::nullopt, std::nullopt}},
        {"photo paths of every type",
         {QStringLiteral(R"([{"previousWorks":["a",1,2.5,1e20,-0,-0.0,1e15,123456789012345678,true,null,)"
                         R"({"b":1,"a":[1]},[],"\ud800",0.1]},{"previousWorks":"a.jpg"}])"),
          std::nullopt, std::nullopt}},
        {"blanks and a byte order mark",
         {QStringLiteral("\uFEFF [ { \"number\" : \"1\" , \"items\" : [ { } ] } , { } ] \n\t"), std::nullopt,
          std::nullopt}},
        {"offers not an array", {QStringLiteral("{}"), std::nullopt, std::nullopt}},
        {"offers not JSON", {QStringLiteral("[{\"number\":"), std::nullopt, std::nullopt}},
        {"garbage after the offers", {QStringLiteral(R"([{"number":"1"}] x)"), std::nullopt, std::nullopt}},
        {"a wrong type, then damage", {QStringLiteral(R"([{"number":5},{"number":])"), std::nullopt, std::nullopt}},
        {"damage inside an element with a wrong type",
         {QStringLiteral(R"([{"number":5,"x":[1,]}])"), std::nullopt, std::nullopt}},
        {"numbers",
         {QStringLiteral(R"([{"discountPercent":-0,"vatPercent":-0.0},{"discountPercent":1e2,"vatPercent":25},)"
                         R"({"discountPercent":0.1,"vatPercent":1.},{"discountPercent":.5,"vatPercent":1E-2},)"
                         R"({"discountPercent":5e-324,"vatPercent":1.7976931348623157e308}])"),
          std::nullopt, std::nullopt}},
        {"texts",
         {QStringLiteral("[{\"note\":\"a\tb\nc\\u0001 \\a \\' \\/ \\ud83d\\ude00 \\ud800 Šč€😀\","
                         "\"client\":\"\\\"q\\\"\",\"number\":\"\",\"items\":[{\"description\":\"\"}]}]"),
          std::nullopt, std::nullopt}},
        {"tolerant fields",
         {QStringLiteral(R"([{"currency":"BAM","vatEnabled":true},{"currency":"bam","vatEnabled":"true"},)"
                         R"({"currency":["BAM"],"vatEnabled":1},{"currency":null,"vatEnabled":null}])"),
          std::nullopt, std::nullopt}},
        {"statuses",
         {QStringLiteral(R"([{"status":"sent"},{"status":"SENT"},{"status":5},{"status":null},{"status":["sent"]}])"),
          std::nullopt, std::nullopt}},
        {"nested as deep as allowed", {nested(1022), std::nullopt, std::nullopt}},
        {"nested too deep", {nested(1023), std::nullopt, std::nullopt}},
        {"settings",
         {std::nullopt, QStringLiteral(R"({"name":"a","name":null,"logoData":"x","language":"en"})"), std::nullopt}},
        {"settings languages", {std::nullopt, QStringLiteral(R"({"language":"en","language":"de"})"), std::nullopt}},
        {"settings of wrong types", {std::nullopt, QStringLiteral(R"({"oib":true,"name":5})"), std::nullopt}},
        {"settings language not a text", {std::nullopt, QStringLiteral(R"({"language":5})"), std::nullopt}},
        {"settings an array", {std::nullopt, QStringLiteral("[]"), std::nullopt}},
        {"settings followed by garbage", {std::nullopt, QStringLiteral(R"({"name":"x"} y)"), std::nullopt}},
        {"prices",
         {std::nullopt, std::nullopt,
          QStringLiteral(R"([{"name":"A"},{"price":"x"},{"quantity":null,"price":1e2},5,{"currency":"BAM"}])")}},
        {"prices not an array", {std::nullopt, std::nullopt, QStringLiteral("{}")}},
        {"all three", {QStringLiteral("[]"), QStringLiteral("{}"), QStringLiteral("[]")}},
    };
    for (const Case& c : cases)
        expectSameAsWithQt(c.texts, c.name);
}

// Encodes a state, reads it and encodes the result again: equal bytes mean that the reading lost
// nothing that is written. This needs the plain generator, because exotic values change when they
// are written.
TEST(StoredStateReading, GeneratedStateReadsBackUnchanged) {
    Generator generate(false);
    const EncodedState encoded = encodeState(generate.offers(300), generate.settings(), generate.prices(100));
    const DecodedState state = decodeStoredState(storedTexts(encoded));
    EXPECT_TRUE(state.unreadable.isEmpty());
    // Has to stop the test on failure, because the settings are dereferenced on the next line.
    ASSERT_TRUE(state.settings.has_value());
    const EncodedState again = encodeState(state.offers, *state.settings, state.prices);
    EXPECT_EQ(again.offers.toStdString(), encoded.offers.toStdString());
    EXPECT_EQ(again.settings.toStdString(), encoded.settings.toStdString());
    EXPECT_EQ(again.prices.toStdString(), encoded.prices.toStdString());
}

// Writing already changes the exotic values, a NaN to null for example, so the text cannot be
// checked against the generated records. Only the agreement of the two readings is checked.
TEST(StoredStateReading, GeneratedStateWithExoticValuesReadsAsWithQt) {
    Generator generate(true);
    const EncodedState encoded = encodeState(generate.offers(300), generate.settings(), generate.prices(100));
    expectSameAsWithQt(storedTexts(encoded), "generated");
}
