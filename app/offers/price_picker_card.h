#pragma once

#include "core/price_item.h"

#include <QAbstractButton>
#include <QColor>

class QCheckBox;
class QLabel;

namespace merivo {

// One price list entry in a picker: the name in bold, a line of details under it and the price in
// bold at the trailing side, optionally with a check box at the leading side. Clicking the card
// (or Enter / Space on it) clicks it; screen readers know it by the entry's name.
class PricePickerCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit PricePickerCard(bool withCheckBox, QWidget* parent = nullptr);

    void setTexts(const QString& name, const QString& detail, const QString& price);
    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }
    QCheckBox* checkBox() const { return m_checkBox; }
    QString detail() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_name;
    QLabel* m_detail;
    QLabel* m_price;
    QColor m_background;
};

// What a picker shows instead of cards when the price list is empty: where prices are added.
QLabel* emptyPriceListHint();
void retranslateEmptyPriceListHint(QLabel* hint);

} // namespace merivo
