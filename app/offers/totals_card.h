#pragma once

#include <QFrame>

class QLabel;
class QGridLayout;

namespace merivo {

struct Offer;

// The offer editor's live totals: discount, the amount after it, VAT and the amount payable,
// in the offer's currency. Each change of the offer only sets the texts and visibility of the
// lines that are there; nothing is rebuilt while the user types.
class TotalsCard : public QFrame {
    Q_OBJECT
public:
    explicit TotalsCard(QWidget* parent = nullptr);
    void showTotals(const Offer& offer);

    // One line as the user reads it: its label and its amount; an empty pair when hidden.
    struct Line {
        QString label;
        QString amount;
    };
    Line discountLine() const;
    Line subtotalLine() const;
    Line vatLine() const;
    Line payableLine() const;

private:
    struct Row {
        QLabel* label;
        QLabel* amount;
    };
    Row _totalLine(int row, bool big = false);
    Line lineOf(const Row& row) const;

    QGridLayout* m_grid;
    QFrame* m_discountDivider;
    Row m_discount;
    Row m_subtotal;
    Row m_vat;
    Row m_payable;
};

} // namespace merivo
