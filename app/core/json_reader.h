#pragma once

#include <QByteArrayView>
#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace merivo::json {

// The text is not JSON as the program reads it (see Reader).
class SyntaxError : public std::runtime_error {
public:
    SyntaxError()
        : std::runtime_error("not valid JSON") {}
};

// A number that is valid JSON but does not fit a double: too large (1e400) or vanishing to zero
// (-1e-400). Only the value that holds it is unreadable; the text around it is sound.
class NumberOutOfRange : public SyntaxError {};

enum class Kind { null, boolean, number, string, array, object };

// Reads UTF-8 JSON in one pass, value by value, straight into whatever the caller builds: no
// document is built first. It takes exactly the texts Qt's QJsonDocument takes, because stored
// texts that Qt read before must read the same now: a UTF-8 byte order mark may lead, strings must
// be valid UTF-8 but may hold raw control characters, an unknown escape stands for the character
// escaped ("\a" is "a"), \u escapes give UTF-16 units as they are (lone surrogates included),
// numbers may read "1." or ".5" but must fit a double without overflowing or vanishing to zero,
// and containers nest at most 1024 deep (a number that does not fit raises NumberOutOfRange, a
// kind of SyntaxError). Anything else raises SyntaxError. (Qt takes only an array
// or an object as a whole text; so does every caller here.) Every character of a string is kept,
// a U+FEFF at its start too, which Qt's own reading drops (json::parseDocumentWithQt keeps it).
class Reader {
public:
    explicit Reader(QByteArrayView text);
    // The reader keeps only a view of the text: a temporary would be gone before the first read.
    explicit Reader(QByteArray&& text) = delete;

    // The kind of the next value, after blanks; nothing is consumed.
    Kind peek();

    void readNull();
    bool readBool();
    // A negative zero reads as 0, as in Qt, which keeps whole numbers as integers.
    double readNumber();
    QString readString();

    // Calls `element()` once per element, the reader at the element. An element the call leaves
    // unread is skipped.
    template <typename Element> void readArray(Element&& element);
    // Calls `member(key)` once per member, the reader at the member's value. A value the call
    // leaves unread is skipped. The key is valid only until the next key is read.
    template <typename Member> void readObject(Member&& member);

    // Reads past the next value, checking it as strictly as if it were read.
    void skipValue();
    // The same, but a number out of range inside the value is passed over: for finding the end of
    // a value that is to be set aside.
    void skipValueWithNumbersOutOfRange();
    // Only blanks may follow the last value.
    void finish();

    // A place in the text to come back to, and the text read since.
    struct Mark {
        const char* at;
        int depth;
    };
    Mark mark() const { return {m_p, m_depth}; }
    void rewind(Mark mark);
    QByteArrayView textSince(Mark mark) const { return QByteArrayView(mark.at, m_p - mark.at); }

private:
    void skipBlanks() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool take(char c) {
        skipBlanks();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    void expect(char c) {
        if (!take(c))
            fail();
    }
    void enter(char open);
    void leave() { --m_depth; }
    std::string_view readKey();
    void readLiteral(std::string_view word);
    // Checks the string at the reader and reads past it.
    enum class StringForm { ascii, utf8, escaped };
    StringForm scanString();
    static QString plainText(const char* begin, std::size_t length, StringForm form);
    [[noreturn]] void fail() const;

    const char* m_p;
    const char* const m_end;
    int m_depth = 0;
    bool m_passNumbersOutOfRange = false;
    std::string m_key; // a key that held escapes, decoded

    // Short texts repeat across records (units, types, currencies, dates): equal ones read from one
    // text share a single QString, which saves an allocation each and the memory of the copies.
    static constexpr std::size_t internedLength = 32;
    struct Interned {
        std::size_t length = 0;
        char bytes[internedLength];
        QString text;
    };
    QString intern(const char* begin, std::size_t length, StringForm form);
    std::vector<Interned> m_interned;
};

template <typename Element> void Reader::readArray(Element&& element) {
    enter('[');
    if (take(']')) {
        leave();
        return;
    }
    do {
        skipBlanks();
        const char* const value = m_p;
        element();
        if (m_p == value)
            skipValue();
    } while (take(','));
    expect(']');
    leave();
}

template <typename Member> void Reader::readObject(Member&& member) {
    enter('{');
    if (take('}')) {
        leave();
        return;
    }
    do {
        skipBlanks();
        const std::string_view key = readKey();
        expect(':');
        skipBlanks();
        const char* const value = m_p;
        member(key);
        if (m_p == value)
            skipValue();
    } while (take(','));
    expect('}');
    leave();
}

} // namespace merivo::json
