// Which offers the tool prints with the document's own faces alone: only those whose every text,
// wherever it lies in the offer or the settings, the regular and the bold face both draw.

#include "document_faces.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Turns JSON literals into records and asks documentFacesDrawEveryText about each list of them,
// comparing the answer with the one in the table. A literal that does not parse is reported as a
// failure here, because it would otherwise go on as an empty object and count as a record without
// texts. The cases do not depend on each other, so their order is free.
QJsonObject json(const char* text) {
    QJsonParseError error{};
    QJsonObject object = QJsonDocument::fromJson(QByteArray(text), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return object;
}

TEST(DocumentFaces, DrawEveryTextOnlyWhenBothFacesHaveEveryCharacter) {
    const QJsonObject plain = json(R"({"client":"Kupac","items":[{"description":"Pločice"}]})");
    struct Case {
        const char* name;
        QList<QJsonObject> records;
        bool drawn;
    };
    // The last case builds its object directly, since well-formed UTF-8 cannot carry half a
    // surrogate pair. The emoji case is the whole counterpart: U+1F600 lies in a QString as the
    // two units D83D and DE00, which have to be looked up as one character.
    const std::vector<Case> cases{
        {"nothing to draw", {}, true},
        {"the languages' letters, signs of money and measure, typographic punctuation",
         {json(R"({"client":"Đurđa Čačić-Šimić","object":"Straße, Größe, città, ñ",)"
               R"("items":[{"description":"„Pločice“ 12 m² – ½ € … 3 × 4 ° 25 %"}]})"),
          json(R"({"name":"ŽĆČŠĐ d.o.o.","address":"Ulica 1, 21000 Split"})")},
         true},
        {"line breaks and tabs, which the layout places without a glyph",
         {json(R"({"note":"prvi red\ndrugi\r\ntreći\tstupac"})")},
         true},
        {"numbers and switches are no texts", {json(R"({"quantity":2.5,"vatEnabled":true,"items":[7]})")}, true},
        {"a tick deep in an item", {json(R"({"items":[{"description":"ok"},{"description":"gotovo ✓"}]})")}, false},
        {"Chinese in the settings, the offer plain", {plain, json(R"({"name":"日本建设"})")}, false},
        {"a letter beyond the basic plane", {json(R"({"client":"😀"})")}, false},
        {"a text inside an array of texts", {json(R"({"previousWorks":["a.jpg","фото ✓.jpg"]})")}, false},
        {"a control character the layout does not place", {json(R"({"client":"zvono\u0007"})")}, false},
        {"a lone half of a surrogate pair", {QJsonObject{{QStringLiteral("client"), QString(QChar(0xD83D))}}}, false},
    };
    // A wrong answer does not end the loop, and the trace adds the case's name to its message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(merivo::cli::documentFacesDrawEveryText(c.records), c.drawn);
    }
}

} // namespace
