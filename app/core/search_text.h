#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace merivo::search {

// Texts are compared for searching in a folded form: lower case, without diacritics, compatibility
// forms spelled plainly (ﬁ as fi, a full-width A as a), and the letters that carry their stroke or
// ligature in the letter itself rather than in a separate mark written in base letters (đ and ð as d,
// ł as l, ø as o, ß as ss, æ as ae, œ as oe, þ as th, ı as i, ħ as h, ŧ as t). So "kuca" finds
// "Kuća", "cebasek" finds "Čebašek" and "dakovica" finds "Đakovića". The folded form is UTF-8, so
// the mostly Latin texts of an archive take one byte per letter.

// Appends the folded form of `text` to `out`.
void appendFolded(QStringView text, QByteArray& out);
QByteArray folded(QStringView text);

// The words of what the user typed, folded, in the order typed; blanks only separate them.
QList<QByteArray> queryWords(QStringView query);

// Whether every word occurs in `folded`.
bool containsAll(const QByteArray& folded, const QList<QByteArray>& words);

// A run of characters of a shown text, for highlighting.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Where the words occur in `text`, as runs of `text` itself (not of its folded form), in order,
// overlapping and touching runs joined.
QList<TextRange> matchRanges(QStringView text, const QList<QByteArray>& words);

} // namespace merivo::search
