// The stored JSON form of the records: key order, number form, tolerance of missing keys and
// strictness about types.

#include "core/company_settings.h"
#include "core/errors.h"
#include "core/offer.h"
#include "core/record_copies.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace merivo;

namespace {

// A text that does not parse, or is no object, gives an empty object here, so a typing mistake in
// a test's JSON shows up as missing keys and not as a parse error.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Comparing this text checks more than the values: a changed key order or number form makes two
// texts differ as well.
std::string text(const JsonObject& object) {
    return writeJson(JsonValue(object)).toStdString();
}

// The values are picked for how they are written: the client holds quotes, a line break and
// letters outside ASCII, 7.5 has a fraction while 25 and 2 are whole, and place, type and note
// stay empty.
Offer sampleOffer() {
    Offer offer;
    offer.number = QStringLiteral("03/05.24");
    offer.date = QStringLiteral("03.05.2024.");
    offer.time = QStringLiteral("09:41");
    offer.client = QStringLiteral("Ivo \"Ivek\" Šimić\n");
    offer.discountPercent = 7.5;
    offer.currency = QStringLiteral("BAM");
    offer.vatEnabled = true;
    offer.vatPercent = 25;
    offer.items = {{QStringLiteral("Keramika"), QStringLiteral("Materijal"), 2, QStringLiteral("m2"), 10.1,
                    QStringLiteral("BAM")}};
    offer.previousWorks = {QStringLiteral("/home/a/rad_1_0.jpg")};
    offer.status = OfferStatus::accepted;
    return offer;
}

} // namespace

TEST(RecordsJson, OfferIsWrittenInKeyOrderWithWholeNumbersAsDecimals) {
    EXPECT_EQ(text(sampleOffer().toJson()),
              R"({"number":"03/05.24","date":"03.05.2024.","time":"09:41","place":"","type":"",)"
              R"("client":"Ivo \"Ivek\" Šimić\n","clientOib":"","clientAddress":"","clientPhone":"",)"
              R"("clientEmail":"","object":"","note":"","discountPercent":7.5,"currency":"BAM",)"
              R"("vatEnabled":true,"vatPercent":25.0,"items":[{"description":"Keramika","type":"Materijal",)"
              R"("quantity":2.0,"unit":"m2","unitPrice":10.1,"currency":"BAM"}],)"
              R"("previousWorks":["/home/a/rad_1_0.jpg"],"status":"accepted"})");
}

TEST(RecordsJson, PriceItemAndSettingsKeyOrder) {
    // The sum 0.1 + 0.2 is not the double nearest to 0.3, so all 17 digits are needed for it to
    // read back the same. The last value, "price-1", is missing from the expected text: that
    // member is not part of the stored form.
    PriceItem entry{QStringLiteral("Rad"), QStringLiteral("Rad / ruke"), QStringLiteral("h"), 1, 0.1 + 0.2,
                    QStringLiteral("EUR"), QStringLiteral("price-1")};
    EXPECT_EQ(text(entry.toJson()), R"({"name":"Rad","type":"Rad / ruke","unit":"h","quantity":1.0,)"
                                    R"("price":0.30000000000000004,"currency":"EUR"})");
    CompanySettings settings;
    settings.language = AppLanguage::sl;
    EXPECT_EQ(text(settings.toJson()), R"({"name":"","address":"","oib":"","phone":"","email":"","note":"",)"
                                       R"("logoPath":"","logoData":"","language":"sl","showUnitPrices":false})");
    // Settings stored before the switch existed read with it off; only the literal true turns it on.
    EXPECT_FALSE(CompanySettings::fromJson(parse(R"({"name":"a","language":"en"})")).showUnitPrices);
    EXPECT_TRUE(CompanySettings::fromJson(parse(R"({"showUnitPrices":true})")).showUnitPrices);
    EXPECT_FALSE(CompanySettings::fromJson(parse(R"({"showUnitPrices":"yes"})")).showUnitPrices);
    settings.showUnitPrices = true;
    // The copy is checked with the switch on, because a copy that dropped it would fall back to
    // off and look right otherwise.
    EXPECT_TRUE(copyOf(settings).showUnitPrices);
    EXPECT_TRUE(text(settings.toJson()).ends_with(R"("language":"sl","showUnitPrices":true})"));
}

// JSON has no spelling for NaN or infinity, so Qt's parser is used to judge that what was written
// is still valid JSON.
TEST(RecordsJson, NumbersThatAreNotFiniteNeverMakeInvalidJson) {
    Offer offer;
    offer.discountPercent = std::numeric_limits<double>::quiet_NaN();
    offer.vatPercent = std::numeric_limits<double>::infinity();
    const QByteArray json = writeJson(JsonValue(offer.toJson()));
    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    // Written as null, they read back as the defaults.
    const Offer back = Offer::fromJson(QJsonDocument::fromJson(json).object());
    // The two fields have different defaults: the NaN discount comes back as 0 and the infinite
    // VAT rate as 25.
    EXPECT_EQ(back.discountPercent, 0);
    EXPECT_EQ(back.vatPercent, 25);
}

// A member written as {"unit", "m2"} would store `true`: a string literal reaches bool through the
// pointer conversion before it reaches QString. Such a member must not compile; the same member
// with a QString value must.
template <typename Value> constexpr bool memberTakes = requires {
    JsonMember{"unit", std::declval<Value>()};
};
// The type of a literal such as "m2" is an array of three chars, two letters and the terminator,
// which is why the array form is tested apart from the plain pointer.
static_assert(!memberTakes<const char (&)[3]>, "a string literal would be stored as true");
static_assert(!memberTakes<const char*>, "a C string would be stored as true");
// Without these the two checks above would also pass if the requires expression were false for
// every type, for instance after a change to the members of JsonMember.
static_assert(memberTakes<QString> && memberTakes<bool> && memberTakes<double>);

// The two sides are compared as written text, so a field missing from toJson itself would go
// unnoticed here. The copy test further down compares against a literal instead.
TEST(RecordsJson, RoundTripKeepsEveryField) {
    const Offer offer = sampleOffer();
    const Offer back = Offer::fromJson(QJsonDocument::fromJson(writeJson(JsonValue(offer.toJson()))).object());
    EXPECT_EQ(text(back.toJson()), text(offer.toJson()));

    CompanySettings settings;
    settings.name = QStringLiteral("Firma d.o.o.");
    settings.logoData = QStringLiteral("aGVsbG8=");
    settings.language = AppLanguage::it;
    // The settings go through Qt's objects directly, without being written as text, so this covers
    // toQJsonValue as well.
    const CompanySettings settingsBack = CompanySettings::fromJson(toQJsonValue(settings.toJson()).toObject());
    EXPECT_EQ(text(settingsBack.toJson()), text(settings.toJson()));
}

// An explicit null counts the same as an absent key: the client is null here and comes back empty,
// just as the absent currency comes back as EUR.
TEST(RecordsJson, MissingKeysAndNullsGiveTheDefaults) {
    const Offer offer = Offer::fromJson(parse(R"({"number":"01/05.24","client":null})"));
    EXPECT_EQ(offer.number, QStringLiteral("01/05.24"));
    EXPECT_EQ(offer.client, QString());
    EXPECT_EQ(offer.currency, QStringLiteral("EUR"));
    EXPECT_FALSE(offer.vatEnabled);
    EXPECT_EQ(offer.vatPercent, 25);
    EXPECT_EQ(offer.discountPercent, 0);
    EXPECT_TRUE(offer.items.isEmpty());
    EXPECT_TRUE(offer.previousWorks.isEmpty());

    // The default quantity depends on the record: 0 for an item of an offer, 1 for an entry of the
    // price list.
    EXPECT_EQ(OfferItem::fromJson(parse("{}")).quantity, 0);
    EXPECT_EQ(OfferItem::fromJson(parse("{}")).unit, QStringLiteral("kom"));
    EXPECT_EQ(PriceItem::fromJson(parse("{}")).quantity, 1);
    EXPECT_EQ(PriceItem::fromJson(parse("{}")).type, QStringLiteral("Materijal"));
    EXPECT_EQ(CompanySettings::fromJson(parse("{}")).language, AppLanguage::hr);
}

// These fields fall back to a default where others throw on a wrong type. The match is exact:
// "bam" is not BAM and gives EUR, and neither the text "true" nor the number 1 turns VAT on.
TEST(RecordsJson, TolerantFieldsNeverFail) {
    struct Case {
        const char* json;
        QString currency;
        bool vat;
    } cases[] = {
        {R"({"currency":"BAM","vatEnabled":true})", QStringLiteral("BAM"), true},
        {R"({"currency":"bam","vatEnabled":"true"})", QStringLiteral("EUR"), false},
        {R"({"currency":7,"vatEnabled":1})", QStringLiteral("EUR"), false},
        {R"({"currency":["BAM"],"vatEnabled":false})", QStringLiteral("EUR"), false},
    };
    for (const Case& c : cases) {
        const Offer offer = Offer::fromJson(parse(c.json));
        EXPECT_EQ(offer.currency, c.currency) << c.json;
        EXPECT_EQ(offer.vatEnabled, c.vat) << c.json;
    }
    // An unknown code and a value that is no text both give Croatian, the same default as a
    // missing key.
    EXPECT_EQ(CompanySettings::fromJson(parse(R"({"language":"fr"})")).language, AppLanguage::hr);
    EXPECT_EQ(CompanySettings::fromJson(parse(R"({"language":3})")).language, AppLanguage::hr);
    EXPECT_EQ(CompanySettings::fromJson(parse(R"({"language":"de"})")).language, AppLanguage::de);
}

TEST(RecordsJson, StatusReadsAsADraftUnlessItIsOneOfTheFourCodes) {
    struct Case {
        const char* json;
        OfferStatus status;
    } cases[] = {
        {R"({"number":"01/05.24"})", OfferStatus::draft}, // stored before offers had a status
        {R"({"status":"draft"})", OfferStatus::draft},
        {R"({"status":"sent"})", OfferStatus::sent},
        {R"({"status":"accepted"})", OfferStatus::accepted},
        {R"({"status":"declined"})", OfferStatus::declined},
        {R"({"status":"Sent"})", OfferStatus::draft},
        {R"({"status":"invoiced"})", OfferStatus::draft},
        {R"({"status":2})", OfferStatus::draft},
        {R"({"status":null})", OfferStatus::draft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Offer::fromJson(parse(c.json)).status, c.status) << c.json;
    // Running over allOfferStatuses means that a status added to that list is checked for copying
    // without a change here.
    for (OfferStatus status : allOfferStatuses) {
        Offer offer;
        offer.status = status;
        EXPECT_EQ(offer.copy().status, status) << statusCode(status).toStdString();
    }
}

// A JSON number without a fraction is accepted for a double field, so 22 reads as 22.0, but the
// text "22" is not converted.
TEST(RecordsJson, WholeJsonNumbersReadAsDoublesButStringsOfDigitsFail) {
    EXPECT_EQ(Offer::fromJson(parse(R"({"vatPercent":22})")).vatPercent, 22.0);
    const char* wrongTypes[] = {
        R"({"vatPercent":"22"})",
        R"({"number":5})",
        R"({"items":{}})",
        R"({"items":[1]})",
        R"({"items":[{"quantity":"2"}]})",
        R"({"previousWorks":"a.jpg"})",
        R"({"discountPercent":true})",
    };
    // A fault inside a list is not confined to its element: the item with the quantity "2" makes
    // the reading of the whole offer throw.
    for (const char* json : wrongTypes)
        EXPECT_THROW(Offer::fromJson(parse(json)), JsonTypeError) << json;
    EXPECT_THROW(PriceItem::fromJson(parse(R"({"price":"1"})")), JsonTypeError);
    EXPECT_THROW(CompanySettings::fromJson(parse(R"({"logoData":false})")), JsonTypeError);
}

// The sentence names the key, the type found and the type expected. For an element of a list it
// names the list's key, so the 1 in "items" is reported under "items" without its position.
TEST(RecordsJson, AWrongTypeIsNamedInAPlainSentence) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"items":"x"})", "\"items\" holds a string where an array is expected"},
        {R"({"items":[1]})", "\"items\" holds a number where an object is expected"},
        {R"({"vatPercent":[]})", "\"vatPercent\" holds an array where a number is expected"},
    };
    for (const auto& [json, message] : cases) {
        try {
            Offer::fromJson(parse(json));
            // Reached only when nothing was thrown. Without it such a row would pass, since the
            // comparison sits in the catch block.
            ADD_FAILURE() << json;
        } catch (const JsonTypeError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(message)) << json;
        }
    }
}

// Each element keeps its place in the list, so four elements give four paths. The number 5 becomes
// "5" without the decimal that writeJson adds, and null becomes the word "null" and not an empty
// text.
TEST(RecordsJson, PhotoPathsThatAreNotTextsAreTakenAsText) {
    const Offer offer = Offer::fromJson(parse(R"({"previousWorks":["a.jpg",5,true,null]})"));
    EXPECT_EQ(offer.previousWorks, QStringList({QStringLiteral("a.jpg"), QStringLiteral("5"), QStringLiteral("true"),
                                                QStringLiteral("null")}));
}

TEST(RecordsJson, CopyIsEqualAndSharesNothingWithTheOriginal) {
    // Every field away from its default, so a copy that drops or resets one of them differs.
    const char* const everyField =
        R"({"number":"03/05.24","date":"03.05.2024.","time":"09:41","place":"Split","type":"Keramika",)"
        R"("client":"Ivo","clientOib":"12345678901","clientAddress":"Ilica 1","clientPhone":"091",)"
        R"("clientEmail":"ivo@example.hr","object":"Kuća","note":"Rok 30 dana","discountPercent":7.5,)"
        R"("currency":"BAM","vatEnabled":true,"vatPercent":13.0,"items":[{"description":"Keramika",)"
        R"("type":"Rad","quantity":2.0,"unit":"m3","unitPrice":10.1,"currency":"BAM"}],)"
        R"("previousWorks":["/home/a/rad_1_0.jpg"],"status":"accepted"})";
    Offer offer = Offer::fromJson(parse(everyField));
    // Guards the literal itself: a field newly written by toJson adds a key that the literal
    // lacks, and the test stops here until it is added with a value other than its default. The
    // literal therefore has to follow the writer's key order and number form, such as 2.0.
    ASSERT_EQ(text(offer.toJson()), everyField) << "a field of the offer is missing from this test";
    Offer copy = offer.copy();
    EXPECT_EQ(text(copy.toJson()), everyField);
    // The copy is changed in three ways, by editing an item in place, by appending one and by
    // clearing a list, and the original must show none of them.
    copy.items[0].description = QStringLiteral("changed");
    copy.items.append(OfferItem{});
    copy.previousWorks.clear();
    EXPECT_EQ(offer.items.size(), 1);
    EXPECT_EQ(offer.items[0].description, QStringLiteral("Keramika"));
    EXPECT_EQ(offer.previousWorks.size(), 1);
}

// The rows lie close around the limit: 999999999999999868928 is the largest double below 10^21.
// Its 16 digits 9999999999999999 are enough to read it back, so the remaining places are filled
// with zeros. The next double, 1e21 itself, is the first to get an exponent.
TEST(RecordsJson, ShortestDecimalForm) {
    // Plain decimal notation below 10^21 with the fewest digits that read back; exponents only above.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{25, "25.0"},
                 {7.5, "7.5"},
                 {2, "2.0"},
                 {0, "0.0"},
                 {-0.0, "-0.0"},
                 {-3, "-3.0"},
                 {0.1, "0.1"},
                 {100000, "100000.0"},
                 {0.0001, "0.0001"},
                 {-0.00012, "-0.00012"},
                 {1e-7, "0.0000001"},
                 {123456789012, "123456789012.0"},
                 {1e20, "100000000000000000000.0"},
                 {999999999999999868928.0, "999999999999999900000.0"},
                 {1e21, "1e+21"},
                 {-1.5e22, "-1.5e+22"}};
    for (const Case& c : cases) {
        EXPECT_EQ(shortestDecimal(c.value).toStdString(), c.text);
        EXPECT_EQ(writeJson(JsonValue(c.value)).toStdString(), c.text);
        // This equality cannot tell -0.0 from 0.0, so the sign of the zero is covered by the text
        // comparisons only.
        EXPECT_EQ(QByteArray(c.text).toDouble(), c.value) << c.text;
    }
    // The plain form of this value has more than three hundred zeros after the point, so the test
    // checks its start and that it reads back, and does not spell it out.
    const QString tiny = shortestDecimal(5e-324); // the smallest double still reads back
    EXPECT_TRUE(tiny.startsWith(QLatin1String("0.000"))) << tiny.toStdString();
    EXPECT_EQ(tiny.toDouble(), 5e-324);
}
