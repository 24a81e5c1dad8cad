#include "search_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace merivo::search {

namespace {

// Letters without a decomposition in Unicode whose plain spelling a user types when searching.
// They are looked up after case folding, so only the lower-case forms are listed.
QString plainSpelling(QChar letter) {
    switch (letter.unicode()) {
    case u'đ':
    case u'ð':
        return QStringLiteral("d");
    case u'ł':
        return QStringLiteral("l");
    case u'ø':
        return QStringLiteral("o");
    case u'ß':
        return QStringLiteral("ss");
    case u'æ':
        return QStringLiteral("ae");
    case u'œ':
        return QStringLiteral("oe");
    case u'þ':
        return QStringLiteral("th");
    case u'ı':
        return QStringLiteral("i");
    case u'ħ':
        return QStringLiteral("h");
    case u'ŧ':
        return QStringLiteral("t");
    default:
        return QString(letter);
    }
}

bool isMark(QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

QByteArray foldOne(char16_t unit) {
    const QString decomposed = QString(QChar(unit)).normalized(QString::NormalizationForm_KD);
    QString plain;
    for (QChar c : decomposed) {
        if (!isMark(c))
            plain.append(c);
    }
    QString spelled;
    for (QChar c : plain.toCaseFolded())
        spelled.append(plainSpelling(c));
    return spelled.toUtf8();
}

// The folded UTF-8 form of every code unit of the Basic Multilingual Plane outside the
// surrogates, worked out once: folding a text is then one table look-up per character.
class FoldTable {
public:
    FoldTable() {
        m_offsets.resize(0x10000 + 1);
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            m_offsets[unit] = static_cast<quint32>(m_bytes.size());
            if (unit < 0x80)
                m_bytes.append(static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit));
            else if (!QChar::isSurrogate(unit))
                m_bytes.append(foldOne(static_cast<char16_t>(unit)));
        }
        m_offsets[0x10000] = static_cast<quint32>(m_bytes.size());
    }

    QByteArrayView of(char16_t unit) const {
        const quint32 begin = m_offsets[unit];
        return QByteArrayView(m_bytes.constData() + begin, m_offsets[unit + 1u] - begin);
    }

private:
    std::vector<quint32> m_offsets;
    QByteArray m_bytes;
};

const FoldTable& foldTable() {
    static const FoldTable table;
    return table;
}

void appendUtf8(char32_t code, QByteArray& out) {
    const char32_t both[] = {code};
    out.append(QString::fromUcs4(both, 1).toUtf8());
}

// Folds `text` into `out`, telling `appended(start, end)` after each character which run of
// `text` (in code units) the bytes just appended came from.
template <typename Appended> void foldInto(QStringView text, QByteArray& out, Appended&& appended) {
    const FoldTable& table = foldTable();
    const qsizetype size = text.size();
    const QChar* units = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i].unicode();
        if (unit < 0x80) {
            out.append(static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit));
            appended(i, i + 1);
        } else if (!QChar::isSurrogate(unit)) {
            out.append(table.of(unit));
            appended(i, i + 1);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            // Outside the plane of the table: case folded only (old scripts, emoji, symbols).
            appendUtf8(QChar::toCaseFolded(QChar::surrogateToUcs4(unit, units[i + 1].unicode())), out);
            appended(i, i + 2);
            ++i;
        }
        // A lone surrogate is no character: it folds to nothing.
    }
}

bool isBlank(char byte) {
    return static_cast<unsigned char>(byte) <= ' ';
}

} // namespace

void appendFolded(QStringView text, QByteArray& out) {
    out.reserve(out.size() + text.size());
    foldInto(text, out, [](qsizetype, qsizetype) {});
}

QByteArray folded(QStringView text) {
    QByteArray out;
    appendFolded(text, out);
    return out;
}

QList<QByteArray> queryWords(QStringView query) {
    const QByteArray all = folded(query);
    QList<QByteArray> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= all.size(); ++i) {
        const bool blank = i == all.size() || isBlank(all[i]);
        if (!blank && start < 0)
            start = i;
        else if (blank && start >= 0) {
            words.append(all.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

bool containsAll(const QByteArray& folded, const QList<QByteArray>& words) {
    return std::all_of(words.begin(), words.end(), [&folded](const QByteArray& word) { return folded.contains(word); });
}

QList<TextRange> matchRanges(QStringView text, const QList<QByteArray>& words) {
    if (words.isEmpty())
        return {};
    QByteArray foldedText;
    // For every folded byte, the run of `text` it came from.
    std::vector<std::pair<qsizetype, qsizetype>> sources;
    sources.reserve(static_cast<std::size_t>(text.size()));
    foldInto(text, foldedText, [&](qsizetype start, qsizetype end) {
        sources.resize(static_cast<std::size_t>(foldedText.size()), {start, end});
    });

    std::vector<TextRange> found;
    for (const QByteArray& word : words) {
        if (word.isEmpty())
            continue;
        for (qsizetype at = foldedText.indexOf(word); at >= 0; at = foldedText.indexOf(word, at + 1)) {
            const qsizetype start = sources[static_cast<std::size_t>(at)].first;
            const qsizetype end = sources[static_cast<std::size_t>(at + word.size() - 1)].second;
            found.push_back({start, end - start});
        }
    }
    std::sort(found.begin(), found.end(), [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    QList<TextRange> joined;
    for (const TextRange& range : found) {
        if (!joined.isEmpty() && range.start <= joined.last().start + joined.last().length) {
            TextRange& last = joined.last();
            last.length = std::max(last.length, range.start + range.length - last.start);
        } else {
            joined.append(range);
        }
    }
    return joined;
}

} // namespace merivo::search
