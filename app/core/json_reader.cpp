#include "json_reader.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace merivo::json {

namespace {

// As deep as Qt lets containers nest.
constexpr int maxDepth = 1024;

// The length of the well-formed UTF-8 sequence that starts with a byte of 0x80 or more at `p`, or
// 0: overlong forms, surrogates and code points above U+10FFFF are not well formed.
int sequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

char32_t decodeSequence(const unsigned char* p, int length) {
    char32_t code = p[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (p[i] & 0x3F);
    return code;
}

// Past the bytes of a string that need no attention (ASCII other than '"' and '\\'), eight at a
// time: most of a stored state is such bytes.
const char* skipPlain(const char* p, const char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    while (end - p >= 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, p, 8);
        // A byte equal to '"' or '\\' becomes zero; the lowest zero byte of x, and none below it,
        // sets its high bit in (x - ones) & ~x.
        const std::uint64_t quotes = bytes ^ (ones * '"');
        const std::uint64_t backslashes = bytes ^ (ones * '\\');
        const std::uint64_t special =
            (((quotes - ones) & ~quotes) | ((backslashes - ones) & ~backslashes) | bytes) & highs;
        if (special == 0) {
            p += 8;
            continue;
        }
        if constexpr (std::endian::native == std::endian::little)
            return p + std::countr_zero(special) / 8;
        break;
    }
    while (p != end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    return p;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of one string that the first scan checked, as UTF-16, every character kept.
QString decodeScanned(const char* begin, const char* end) {
    // Every byte gives at most one UTF-16 unit (a four-byte sequence gives two).
    QString text(end - begin, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const first = out;
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* const stop = reinterpret_cast<const unsigned char*>(end);
    while (p != stop) {
        const unsigned char c = *p;
        if (c == '\\') {
            const unsigned char escaped = p[1];
            p += 2;
            switch (escaped) {
            case 'b':
                *out++ = u'\b';
                break;
            case 'f':
                *out++ = u'\f';
                break;
            case 'n':
                *out++ = u'\n';
                break;
            case 'r':
                *out++ = u'\r';
                break;
            case 't':
                *out++ = u'\t';
                break;
            case 'u': {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i)
                    unit = static_cast<char16_t>((unit << 4) | hexValue(static_cast<char>(*p++)));
                *out++ = unit;
                break;
            }
            default: // '"', '\\', '/' and any other escaped byte stand for themselves
                *out++ = escaped;
            }
        } else if (c < 0x80) {
            *out++ = c;
            ++p;
        } else {
            const int length = sequenceLength(p, stop);
            const char32_t code = decodeSequence(p, length);
            if (code >= 0x10000) {
                *out++ = QChar::highSurrogate(code);
                *out++ = QChar::lowSurrogate(code);
            } else {
                *out++ = static_cast<char16_t>(code);
            }
            p += length;
        }
    }
    text.truncate(out - first);
    return text;
}

} // namespace

Reader::Reader(QByteArrayView text)
    : m_p(text.data())
    , m_end(text.data() + text.size()) {
    if (text.startsWith("\xEF\xBB\xBF"))
        m_p += 3;
}

Kind Reader::peek() {
    skipBlanks();
    if (m_p == m_end)
        fail();
    switch (*m_p) {
    case '"':
        return Kind::string;
    case '{':
        return Kind::object;
    case '[':
        return Kind::array;
    case 't':
    case 'f':
        return Kind::boolean;
    case 'n':
        return Kind::null;
    case '-':
    case '.':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return Kind::number;
    default:
        fail();
    }
}

void Reader::readLiteral(std::string_view word) {
    skipBlanks();
    if (static_cast<std::size_t>(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
        fail();
    m_p += word.size();
}

void Reader::readNull() {
    readLiteral("null");
}

bool Reader::readBool() {
    skipBlanks();
    const bool value = m_p != m_end && *m_p == 't';
    readLiteral(value ? "true" : "false");
    return value;
}

double Reader::readNumber() {
    skipBlanks();
    const char* const start = m_p;
    // The digits are gathered on the way, for the common case of few digits and no exponent.
    std::uint64_t digitValue = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    const auto digits = [&](int& counter) {
        for (; m_p != m_end && *m_p >= '0' && *m_p <= '9'; ++m_p) {
            digitValue = digitValue * 10 + static_cast<std::uint64_t>(*m_p - '0');
            ++counter;
        }
    };
    int exponentDigits = 0;
    // Qt's own scan: one leading zero at most, digits on either side of the point optional.
    const bool negative = m_p != m_end && *m_p == '-';
    if (negative)
        ++m_p;
    if (m_p != m_end && *m_p == '0') {
        ++m_p;
        ++digitCount;
    } else {
        digits(digitCount);
    }
    if (m_p != m_end && *m_p == '.') {
        ++m_p;
        digits(fractionDigits);
    }
    const bool exponent = m_p != m_end && (*m_p == 'e' || *m_p == 'E');
    if (exponent) {
        ++m_p;
        if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        for (; m_p != m_end && *m_p >= '0' && *m_p <= '9'; ++m_p)
            ++exponentDigits;
    }
    digitCount += fractionDigits;
    // Both the digits as a whole number (up to 2^53) and a power of ten up to 1e22 are exact
    // doubles, so their quotient is the correctly rounded value, the same from_chars gives.
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!exponent && digitCount > 0 && digitCount <= 19 && digitValue <= (std::uint64_t{1} << 53) &&
        fractionDigits <= 22) {
        const double value = static_cast<double>(digitValue) / powersOfTen[fractionDigits];
        return negative && value != 0 ? -value : value;
    }
    double value = 0;
    // Out of range covers both a number too large for a double and one that would vanish to zero.
    const auto [end, error] = std::from_chars(start, m_p, value);
    if (error == std::errc::result_out_of_range && end == m_p && digitCount > 0) {
        if (m_passNumbersOutOfRange)
            return 0;
        throw NumberOutOfRange();
    }
    if (error != std::errc() || end != m_p) {
        m_p = start;
        fail();
    }
    // Qt keeps whole numbers as integers, so a negative zero reads as 0.
    return value == 0 ? 0.0 : value;
}

Reader::StringForm Reader::scanString() {
    if (m_p == m_end || *m_p != '"')
        fail();
    ++m_p;
    StringForm form = StringForm::ascii;
    for (;;) {
        m_p = skipPlain(m_p, m_end);
        if (m_p == m_end)
            fail();
        if (*m_p == '"') {
            ++m_p;
            return form;
        }
        if (*m_p == '\\') {
            form = StringForm::escaped;
            ++m_p;
            if (m_p == m_end)
                fail();
            if (*m_p == 'u') {
                if (m_end - m_p < 5)
                    fail();
                for (int i = 1; i <= 4; ++i) {
                    if (hexValue(m_p[i]) < 0)
                        fail();
                }
                m_p += 4;
            }
            // Any other escaped byte stands for itself, even one of 0x80 or more: the bytes after
            // it are then read as usual, and a continuation byte there fails.
            ++m_p;
        } else {
            const int length = sequenceLength(reinterpret_cast<const unsigned char*>(m_p),
                                              reinterpret_cast<const unsigned char*>(m_end));
            if (length == 0)
                fail();
            m_p += length;
            if (form == StringForm::ascii)
                form = StringForm::utf8;
        }
    }
}

QString Reader::readString() {
    skipBlanks();
    const char* const begin = m_p + 1;
    const StringForm form = scanString();
    const char* const end = m_p - 1;
    const auto length = static_cast<std::size_t>(end - begin);
    if (form == StringForm::escaped)
        return decodeScanned(begin, end);
    if (length > 0 && length <= internedLength)
        return intern(begin, length, form);
    return plainText(begin, length, form);
}

QString Reader::plainText(const char* begin, std::size_t length, StringForm form) {
    const auto size = static_cast<qsizetype>(length);
    if (form == StringForm::ascii)
        return QString::fromLatin1(begin, size);
    // QString::fromUtf8 would take a U+FEFF at the start for a byte order mark and drop it; in a
    // stored text it is one of the user's characters.
    if (length >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
        return decodeScanned(begin, begin + length);
    return QString::fromUtf8(begin, size);
}

QString Reader::intern(const char* begin, std::size_t length, StringForm form) {
    constexpr std::size_t slotCount = 256;
    if (m_interned.empty())
        m_interned.resize(slotCount);
    // The first and last eight bytes and the length tell most texts apart; a collision only costs
    // a fresh copy.
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (length >= 8) {
        std::memcpy(&head, begin, 8);
        std::memcpy(&tail, begin + length - 8, 8);
    } else {
        std::memcpy(&head, begin, length);
    }
    const std::uint64_t hash = (head * 0x9E3779B97F4A7C15u) ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^ length;
    Interned& slot = m_interned[(hash >> 56) % slotCount];
    if (slot.length != length || std::memcmp(slot.bytes, begin, length) != 0) {
        slot.length = length;
        std::memcpy(slot.bytes, begin, length);
        slot.text = plainText(begin, length, form);
    }
    return slot.text;
}

std::string_view Reader::readKey() {
    const char* const begin = m_p + 1;
    const StringForm form = scanString();
    const char* const end = m_p - 1;
    if (form != StringForm::escaped)
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    m_key = decodeScanned(begin, end).toStdString();
    return m_key;
}

void Reader::skipValue() {
    switch (peek()) {
    case Kind::null:
        readNull();
        return;
    case Kind::boolean:
        readBool();
        return;
    case Kind::number:
        readNumber();
        return;
    case Kind::string:
        scanString();
        return;
    case Kind::array:
        readArray([] {});
        return;
    case Kind::object:
        readObject([](std::string_view) {});
        return;
    }
}

void Reader::skipValueWithNumbersOutOfRange() {
    m_passNumbersOutOfRange = true;
    try {
        skipValue();
    } catch (...) {
        m_passNumbersOutOfRange = false;
        throw;
    }
    m_passNumbersOutOfRange = false;
}

void Reader::finish() {
    skipBlanks();
    if (m_p != m_end)
        fail();
}

void Reader::rewind(Mark mark) {
    m_p = mark.at;
    m_depth = mark.depth;
}

void Reader::enter(char open) {
    skipBlanks();
    if (m_p == m_end || *m_p != open || m_depth == maxDepth)
        fail();
    ++m_p;
    ++m_depth;
}

void Reader::fail() const {
    throw SyntaxError();
}

} // namespace merivo::json
