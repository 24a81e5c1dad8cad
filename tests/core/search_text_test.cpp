// Folding texts for searching, splitting what the user typed into words, and finding the runs of
// a shown text to highlight.

#include "core/search_text.h"

#include <gtest/gtest.h>

using namespace merivo::search;

namespace {

std::string foldedText(const QString& text) {
    return folded(text).toStdString();
}

} // namespace

TEST(SearchText, FoldsCaseDiacriticsAndLettersWithoutADecomposition) {
    struct Case {
        const char16_t* text;
        const char* folded;
    } cases[] = {
        {u"Kuća", "kuca"},
        {u"Čebašek", "cebasek"},
        {u"Đakovića", "dakovica"},
        {u"ĐURĐA ŽUŽIĆ", "durda zuzic"},
        {u"Kuc\u0301a", "kuca"}, // the accent typed as a separate mark
        {u"Straße ẞ", "strasse ss"},
        {u"Łódź Ærø Œuvre Þór", "lodz aero oeuvre thor"},
        {u"ﬁt ＡＢ½", "fit ab1\u20442"}, // compatibility forms spelled plainly
        {u"Zürich, 03/05.24", "zurich, 03/05.24"},
        {u"ПОНУДА Ђорђе", "понуда ђорђе"}, // other scripts are lower-cased
        {u"a\U0001F600b", "a\xF0\x9F\x98\x80"
                          "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldedText(QString::fromUtf16(c.text)), c.folded) << QString::fromUtf16(c.text).toStdString();
    // A lone surrogate is no character and folds to nothing.
    EXPECT_EQ(foldedText(QString(QChar(0xD800)) + QStringLiteral("x")), "x");
}

TEST(SearchText, QueryWordsAreFoldedAndSeparatedByAnyBlank) {
    EXPECT_EQ(queryWords(u"  Kuća\t03/05 \u00A0ČEBAŠEK\u3000x  "),
              QList<QByteArray>({"kuca", "03/05", "cebasek", "x"}));
    EXPECT_TRUE(queryWords(u"").isEmpty());
    EXPECT_TRUE(queryWords(u" \t ").isEmpty());
}

TEST(SearchText, EveryWordMustOccur) {
    const QByteArray text = folded(u"Ivan Đaković\nKuća, Zagreb");
    EXPECT_TRUE(containsAll(text, queryWords(u"dakovic kuca")));
    EXPECT_TRUE(containsAll(text, queryWords(u"")));
    EXPECT_FALSE(containsAll(text, queryWords(u"dakovic split")));
}

TEST(SearchText, MatchRangesAreRunsOfTheShownText) {
    struct Case {
        const char16_t* text;
        const char16_t* query;
        QList<TextRange> ranges;
    } cases[] = {
        {u"Đakovića 12", u"kovic", {{2, 5}}},
        {u"Ivan Ivanović", u"ivan novi", {{0, 4}, {5, 7}}}, // overlapping runs are joined
        {u"aaa", u"aa", {{0, 3}}},
        {u"Straße", u"s", {{0, 1}, {4, 1}}},    // a part of ß marks the whole ß
        {u"Kuc\u0301a", u"kuca", {{0, 5}}},     // the separate mark is part of the run
        {u"\U0001F600Kuća", u"kuca", {{2, 4}}}, // positions count UTF-16 units
        {u"Kuća", u"split", {}},
        {u"Kuća", u"", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(matchRanges(text, queryWords(QString::fromUtf16(c.query))), c.ranges)
            << text.toStdString() << " / " << QString::fromUtf16(c.query).toStdString();
    }
}
