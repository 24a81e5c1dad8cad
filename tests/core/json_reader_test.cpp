// The fast JSON reader takes exactly the texts Qt's QJsonDocument takes and reads the same values
// from them: stored state that Qt read before must read the same now.

#include "core/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "json_readings.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace merivo;
using merivo::test::readFast;
using merivo::test::readWithQt;

namespace {

// Taking the array by reference keeps its length, where a plain pointer would end at the first
// NUL. N counts the literal's own terminator, so "[1]\0" has N = 5 and yields 4 bytes.
template <std::size_t N> QByteArray bytes(const char (&text)[N]) {
    return QByteArray(text, N - 1); // keeps NUL bytes inside
}

// The inner text may add a level of its own: nested(2, "[", "{}", "]") gives "[[{}]]", which is
// three deep.
QByteArray nested(int depth, const QByteArray& open, const QByteArray& inner, const QByteArray& close) {
    return open.repeated(depth) + inner + close.repeated(depth);
}

} // namespace

// No expected results are written down: each text goes through both readers, and their forms must
// be equal, "not JSON" included. A row can therefore be added without deciding first whether it is
// valid, but a reading that both get wrong would pass.
TEST(JsonReader, TakesAndReadsWhatQtDoes) {
    const QByteArray documents[] = {
        // containers, blanks, nesting
        bytes("[]"),
        bytes("{}"),
        bytes(" \t\r\n[ 1 , [ ] , { } ]\n"),
        bytes(R"({"a":{"b":[{"c":[null]}]}})"),
        bytes(R"({"a" : 1 , "b":[true,false,null]})"),
        bytes("[][]"),
        bytes("[1 2]"),
        bytes("[1,]"),
        bytes("[,]"),
        bytes("[,1]"),
        bytes(R"({"a":1,})"),
        bytes("{,}"),
        bytes(R"({"a"})"),
        bytes(R"({"a":})"),
        bytes("{1:2}"),
        bytes(R"({"a" 1})"),
        bytes("["),
        bytes("[1"),
        bytes(R"({"a":1)"),
        bytes("]"),
        bytes(""),
        bytes("  "),
        bytes("1"),
        bytes("\"x\""),
        bytes("null"),
        bytes("[1] x"),
        bytes("[1]\x0b"),
        bytes("\x0c[1]"),
        bytes("[1]\0"),
        bytes("\xEF\xBB\xBF[1]"),
        bytes(" \xEF\xBB\xBF[1]"),
        bytes("\xEF\xBB[1]"),
        // repeated keys: the last one counts, null included
        bytes(R"({"a":1,"a":2})"),
        bytes(R"({"a":1,"a":null})"),
        bytes(R"({"a":1,"\u0061":"x"})"),
        // literals
        bytes("[true]"),
        bytes("[false]"),
        bytes("[null]"),
        bytes("[tru]"),
        bytes("[nul]"),
        bytes("[nullx]"),
        bytes("[True]"),
        bytes("[NULL]"),
        bytes("[truefalse]"),
        // numbers
        bytes("[25]"),
        bytes("[0.1]"),
        bytes("[1e2]"),
        bytes("[1E2]"),
        bytes("[1e+2]"),
        bytes("[1e-2]"),
        bytes("[-0]"),
        bytes("[-0.0]"),
        bytes("[-0e0]"),
        bytes("[0e-400]"),
        bytes("[0.0e999]"),
        bytes("[1.]"),
        bytes("[.5]"),
        bytes("[-.5]"),
        bytes("[1.e5]"),
        bytes("[.]"),
        bytes("[-.]"),
        bytes("[-]"),
        bytes("[+1]"),
        bytes("[01]"),
        bytes("[-01]"),
        bytes("[00]"),
        bytes("[1e]"),
        bytes("[1e+]"),
        bytes("[e5]"),
        bytes("[.e5]"),
        bytes("[-e5]"),
        bytes("[0x10]"),
        bytes("[1.5.5]"),
        bytes("[1e5e5]"),
        bytes("[Infinity]"),
        bytes("[NaN]"),
        bytes("[1e400]"),
        bytes("[-1e400]"),
        bytes("[1e-400]"),
        bytes("[5e-324]"),
        bytes("[2e-324]"),
        bytes("[3e-324]"),
        bytes("[1.7976931348623157e308]"),
        bytes("[1.7976931348623159e308]"),
        bytes("[9007199254740993]"),
        bytes("[9223372036854775807]"),
        bytes("[9223372036854775808]"),
        bytes("[-9223372036854775809]"),
        bytes("[0.30000000000000004]"),
        bytes("[123456789012345678901234567890]"),
        bytes("[0.0000000000000000000000001]"),
        bytes("[1234567890123456789.5]"),
        bytes("[0\0]"),
        // strings: escapes
        bytes(R"(["\" \\ \/ \b \f \n \r \t"])"),
        bytes(R"(["\u00e9\u20AC\u0000"])"),
        bytes(R"(["\ud83d\ude00"])"),
        bytes(R"(["\ud800"])"),
        bytes(R"(["\udc00\ud800"])"),
        bytes(R"(["\a\'\x"])"),
        bytes(R"(["\u12"])"),
        bytes(R"(["\u12"] )"),
        bytes(R"(["\uzzzz"])"),
        bytes(R"(["\u00g0"])"),
        bytes(R"(["\"])"),
        bytes(R"(["x\"])"),
        bytes("[\"\\"),
        bytes(R"({"\u0061b":1})"),
        bytes(R"({"a\nb":1,"a\u000ab":2})"),
        // strings: raw bytes
        bytes("[\"a\tb\nc\x01\x7f\"]"),
        bytes("[\"a\0b\"]"),
        bytes("[\"x]"),
        bytes("[\"\xc3\xa9\xe2\x82\xac\"]"),
        bytes("[\"\xf0\x9f\x98\x80\"]"),
        bytes("[\"\xef\xbf\xbf\"]"),
        bytes("[\"\xc3\"]"),
        bytes("[\"\xc3x\"]"),
        bytes("[\"\xed\xa0\x80\"]"),
        bytes("[\"\xf4\x90\x80\x80\"]"),
        bytes("[\"\xc0\x80\"]"),
        bytes("[\"\xc1\xbf\"]"),
        bytes("[\"\xe0\x80\x80\"]"),
        bytes("[\"\xf0\x80\x80\x80\"]"),
        bytes("[\"\xf8\x88\x80\x80\x80\"]"),
        bytes("[\"\x80\"]"),
        bytes("[\"\xff\"]"),
        bytes("[\"\\\x80\"]"),
        bytes("[\"\\\xc3\xa9\"]"),
        bytes("{\"\xc3\xa9\":1}"),
        bytes("{\"\xc3\":1}"),
        bytes("[\"long plain text, long plain text\"]"),
        bytes("[\"long plain text, \xc4\x8d and \\\" escaped\"]"),
        // nesting as deep as Qt allows, and one more
        nested(1024, "[", "", "]"),
        nested(1025, "[", "", "]"),
        nested(1024, R"({"a":)", "1", "}"),
        nested(1025, R"({"a":)", "1", "}"),
        nested(1023, "[", "{}", "]"),
        nested(1024, "[", "{}", "]"),
    };
    // The message shows only the first 80 bytes, as the nested texts run to thousands. Among
    // those, 1023 arrays around {} make 1024 levels and 1024 arrays make 1025, so an empty object
    // has to count as a level too.
    for (const QByteArray& text : documents)
        EXPECT_EQ(readFast(text), readWithQt(text)) << text.left(80).toStdString();
}

// Compares the two readers on generated numbers from two sources: texts put together piece by
// piece, many of them invalid, and finite doubles written out by to_chars. The fixed tables cover
// the known edges; this covers combinations of length, point and exponent.
TEST(JsonReader, ReadsEveryNumberAsQtDoes) {
    // A fixed seed, so that a number that fails comes up again on the next run.
    std::mt19937 random(20240531);
    // A count of 0 gives an empty text, and the first digit may be 0, so both "1." and "042" can
    // arise.
    const auto digits = [&random](int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += static_cast<char>('0' + random() % 10);
        return out;
    };
    // Gives 0 up to count - 1; count is the divisor and must be above zero.
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    std::vector<std::string> numbers;
    // Texts of every shape the scan lets through, valid or not.
    for (int i = 0; i < 20000; ++i) {
        std::string text = pick(3) == 0 ? "-" : "";
        const int whole = pick(4);
        // Nothing, a lone zero, 1 to 6 digits, or 1 to 24 digits. The long ones go past what a
        // 64-bit integer holds, and the empty one leads to texts such as ".5", "-" or no text at
        // all, which makes the document "[]".
        text += whole == 0 ? "" : whole == 1 ? "0" : digits(1 + pick(whole == 2 ? 6 : 24));
        // Half the texts get a point, followed by 0 to 3 or 0 to 25 digits; with 0 the point
        // stands at the end of the mantissa.
        if (pick(2) == 0)
            text += '.' + digits(pick(pick(2) == 0 ? 4 : 26));
        // One text in three gets an exponent, up to 29 or up to 419. The larger range passes the
        // end of a double near 308, so values that overflow or vanish to zero are compared too.
        if (pick(3) == 0)
            text += std::string(pick(2) ? "e" : "E") +
                    (pick(2)   ? ""
                     : pick(2) ? "-"
                               : "+") +
                    std::to_string(pick(2) ? pick(30) : pick(420));
        numbers.push_back(text);
    }
    // The shortest texts of doubles of every magnitude.
    for (int i = 0; i < 20000; ++i) {
        // Two 32-bit draws fill all the bits of a double, which spreads the values over its
        // exponents; evenly drawn numbers would nearly all be large.
        const std::uint64_t bits = (std::uint64_t{random()} << 32) | random();
        double value = std::bit_cast<double>(bits);
        // Infinity and NaN have no JSON form, so to_chars would write words here instead of a
        // number.
        if (!std::isfinite(value))
            continue;
        // Every second value is replaced by one with at most two decimals below 10000, for example
        // 123456 / 100 = 1234.56, since random bits hardly ever give such short texts.
        if (i % 2)
            value = static_cast<double>(random() % 1000000) / 100;
        char text[64];
        // to_chars writes no terminating NUL, so the string is built from the start of the buffer
        // up to the returned end.
        numbers.emplace_back(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
    for (const std::string& number : numbers) {
        // Wrapped in an array because readFast answers "not JSON" to a bare number, which would
        // make every comparison on its side meaningless.
        const QByteArray text = '[' + QByteArray::fromStdString(number) + ']';
        EXPECT_EQ(readFast(text), readWithQt(text)) << number;
    }
}

// A U+FEFF inside a string is one of the user's characters wherever it stands; only a byte order
// mark before the whole text is not content. Qt on its own drops one that starts a string (it
// takes it for a byte order mark), so a pasted name lost it, and two keys could become one.
TEST(JsonReader, KeepsAByteOrderMarkInsideAString) {
    // Builds the expected text from UTF-16 units, without any UTF-8 decoding that might itself
    // drop a leading U+FEFF.
    const auto text = [](const char16_t* units) { return test::stringForm(QStringView(units).toString()); };
    const std::string one = test::numberForm(1);
    const std::string two = test::numberForm(2);
    const std::string longText(40, 'x');
    const struct Case {
        const char* name;
        // A \x escape takes in every hexadecimal digit after it, so the character following \xBF
        // in a literal must not be 0 to 9 or a to f; the rows use letters such as x, y and n.
        QByteArray json;
        // Written out by hand, unlike in the tests above, because here both readers are held to a
        // fixed answer. Each element or member ends in a comma, hence ",]". Keys stand as their
        // UTF-8 bytes in sorted order, so the empty key comes before the one made of U+FEFF
        // although the JSON has them the other way round.
        std::string expected;
    } cases[] = {
        {"alone", bytes("[\"\xEF\xBB\xBF\"]"), "[" + text(u"\uFEFF") + ",]"},
        {"at a text's start", bytes("[\"\xEF\xBB\xBFx\"]"), "[" + text(u"\uFEFFx") + ",]"},
        {"twice at the start", bytes("[\"\xEF\xBB\xBF\xEF\xBB\xBFx\"]"), "[" + text(u"\uFEFF\uFEFFx") + ",]"},
        {"inside and at the end", bytes("[\"x\xEF\xBB\xBFy\xEF\xBB\xBF\"]"), "[" + text(u"x\uFEFFy\uFEFF") + ",]"},
        {"before other non-ASCII", bytes("[\"\xEF\xBB\xBF\xC3\xA9\"]"), "[" + text(u"\uFEFF\u00E9") + ",]"},
        {"before an escape", bytes("[\"\xEF\xBB\xBF\\n\"]"), "[" + text(u"\uFEFF\n") + ",]"},
        {"after an escaped backslash", bytes("[\"\\\\\xEF\xBB\xBF\"]"), "[" + text(u"\\\uFEFF") + ",]"},
        {"escaped", bytes("[\"\\ufeffx\"]"), "[" + text(u"\uFEFFx") + ",]"},
        {"in a text too long to be shared", "[\"\xEF\xBB\xBF" + QByteArray::fromStdString(longText) + "\"]",
         "[" + test::stringForm(QChar(0xFEFF) + QString::fromStdString(longText)) + ",]"},
        {"in the same short text twice", bytes("[\"\xEF\xBB\xBFx\",\"\xEF\xBB\xBFx\"]"),
         "[" + text(u"\uFEFFx") + ',' + text(u"\uFEFFx") + ",]"},
        {"after a byte order mark before the text", bytes("\xEF\xBB\xBF[\"\xEF\xBB\xBFx\"]"),
         "[" + text(u"\uFEFFx") + ",]"},
        {"at a key's start", bytes("{\"\xEF\xBB\xBFnumber\":1}"), "{\xEF\xBB\xBFnumber:" + one + ",}"},
        {"the one difference of two keys", bytes("{\"\xEF\xBB\xBF\":1,\"\":2}"),
         "{:" + two + ",\xEF\xBB\xBF:" + one + ",}"},
        {"itself escaped", bytes("[\"\\\xEF\xBB\xBF\"]"), "not JSON"},
        {"outside a string", bytes("[\xEF\xBB\xBF\"x\"]"), "not JSON"},
        {"before the text after a blank", bytes(" \xEF\xBB\xBF[\"x\"]"), "not JSON"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readFast(c.json), c.expected) << c.name;
        // readWithQt goes through parseDocumentWithQt rather than calling QJsonDocument directly;
        // this line would notice if that step stopped keeping the leading U+FEFF.
        EXPECT_EQ(readWithQt(c.json), c.expected) << c.name << " (Qt)";
    }
}
