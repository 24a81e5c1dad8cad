#pragma once

#include "core/offer_item.h"
#include "ui/menu_button.h"

#include <QAbstractButton>
#include <QList>

#include <functional>

class QAction;
class QVBoxLayout;

namespace merivo {

// One line item of the offer editor: a numbered badge, the description (wrapped), the line
// "type • quantity unit × unit price", the line amount and an edit / delete menu. The card paints
// its texts itself: an offer may hold hundreds of items, and one widget per card keeps opening and
// scrolling the editor quick. Clicking the card (or Enter on it) edits the item.
class OfferItemCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit OfferItemCard(QWidget* parent = nullptr);

    // What the card shows: its position in the list (from 0), the item, the offer's currency.
    void setContent(int index, const OfferItem& item, const QString& offerCurrency);
    int index() const { return m_index; }
    QString description() const { return m_description; }
    QString detailLine() const { return m_detail; }
    QString amountText() const { return m_amount; }
    ui::MenuButton* menuButton() const { return m_menuButton; }
    void retranslate();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void editRequested(int index);
    void deleteRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Geometry {
        QRect badge;
        QRect description;
        QRect detail;
        QRect amount;
        QRect menu;
        int height = 0;
    };
    Geometry geometryFor(int width) const;
    void refreshTexts();

    int m_index = 0;
    OfferItem m_item;
    QString m_currency;
    QString m_description;
    QString m_detail;
    QString m_amount;
    ui::MenuButton* m_menuButton;
    QAction* m_edit;
    QAction* m_delete;
    // Heights for the last two widths asked for: a scrolling form asks for its width with and
    // without a scroll bar in turn, and measuring wrapped text is the costly part of a layout pass.
    struct CachedHeight {
        int width = -1;
        int height = 0;
    };
    mutable CachedHeight m_heights[2];
};

// The item cards of the editor, kept in step with the offer's items: cards are reused and only
// their texts change, so adding, editing or deleting one item never rebuilds the others.
class OfferItemCardList : public QWidget {
    Q_OBJECT
public:
    explicit OfferItemCardList(QWidget* parent = nullptr);
    void setItems(const QList<OfferItem>& items, const QString& offerCurrency);
    QList<OfferItemCard*> cards() const { return m_cards; }
    void retranslate();

signals:
    void editRequested(int index);
    void deleteRequested(int index);

private:
    QVBoxLayout* m_layout;
    QList<OfferItemCard*> m_cards;
};

} // namespace merivo
