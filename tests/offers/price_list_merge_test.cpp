// The price list a save stores over what colleagues stored since this program read it: the last
// save wins per entry, and nobody's insertion or removal moves another entry's change.

#include "core/settings_merge.h"

#include <QStringList>

#include <gtest/gtest.h>

using merivo::priceListOverStored;
using merivo::platform::PriceRow;

namespace {

// "a1 b2": the entry "a" with the text "1", then "b" with "2".
QList<PriceRow> rows(const char* list) {
    QList<PriceRow> made;
    for (const QString& each : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        made.append({each.left(1), each.mid(1).toLatin1()});
    return made;
}

std::string listed(const QList<PriceRow>& list) {
    QStringList each;
    for (const PriceRow& row : list)
        each.append(row.id + QString::fromLatin1(row.json));
    return each.join(QLatin1Char(' ')).toStdString();
}

} // namespace

TEST(PriceListOverStored, EachEntryKeepsTheLastSavesChangeWhateverOthersInsertedOrRemoved) {
    struct Case {
        const char* what;
        const char* base; // as this program read it
        const char* mine;
        const char* stored; // as a colleague left it meanwhile
        const char* merged;
    } cases[] = {
        {"theirs added at the top, mine edited", "a1 b1 c1", "a1 b2 c1", "n1 a1 b1 c1", "n1 a1 b2 c1"},
        {"mine added at the top, theirs edited", "a1 b1 c1", "n1 a1 b1 c1", "a1 b2 c1", "n1 a1 b2 c1"},
        {"theirs removed, mine edited another", "a1 b1 c1", "a1 b2 c1", "b1 c1", "b2 c1"},
        {"mine removed, theirs edited another", "a1 b1 c1", "b1 c1", "a1 b2 c1", "b2 c1"},
        {"both edited the same: mine is later", "a1 b1 c1", "a1 b3 c1", "a1 b2 c1", "a1 b3 c1"},
        {"theirs removed what mine edited later", "a1 b1 c1", "a1 b2 c1", "a1 c1", "a1 b2 c1"},
        {"mine removed what theirs edited earlier", "a1 b1 c1", "a1 c1", "a1 b2 c1", "a1 c1"},
        {"both added at the end", "a1 b1", "a1 b1 n1", "a1 b1 x1", "a1 b1 n1 x1"},
        {"mine reordered, theirs added after a", "a1 b1 c1", "c1 a1 b1", "a1 x1 b1 c1", "c1 a1 x1 b1"},
        {"theirs reordered, mine added after b", "a1 b1 c1", "a1 b1 n1 c1", "c1 a1 b1", "c1 a1 b1 n1"},
        {"nothing stored before", "", "a1 b1", "", "a1 b1"},
        {"nothing changed by others", "a1 b1 c1", "b1 a1", "a1 b1 c1", "b1 a1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listed(priceListOverStored(rows(c.base), rows(c.mine), rows(c.stored))), c.merged) << c.what;
    }
}
