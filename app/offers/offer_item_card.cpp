/*
 * Paints one offer item as a clickable card and keeps a column of such cards in step with a list
 * of items. setContent() turns an item into finished texts, and geometryFor() works out from a
 * width where they go; height, menu position and painting all use that one calculation, so the
 * space reserved matches what is drawn. Cards change no data: they emit the index they show, and
 * the list passes edit and delete requests on to its owner, which calls setItems() again after a
 * change.
 */
#include "offer_item_card.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "core/json_value.h"
#include "core/offer_totals.h"
#include "ui/icons.h"
#include "ui/menu_button.h"
#include "ui/theme.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace merivo {

namespace {

constexpr int margin = 14;
constexpr int badgeSize = 32;
constexpr int menuSize = 32;
constexpr int gap = 14;

// Measuring and painting both take their fonts from here and from smallFont(). A different font in
// one of them would let text outgrow its rectangle.
QFont boldFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

QFont smallFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.9);
    return font;
}

} // namespace

OfferItemCard::OfferItemCard(QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("offerItemCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the card when the mouse enters or leaves, which the hover colour in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    // The height cannot be stretched but depends on how the description wraps; without the
    // height-for-width flag the layout would not ask heightForWidth().
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_menuButton = new ui::MenuButton(this);
    m_menuButton->setIconSize(QSize(20, 20));
    m_menuButton->setFixedSize(menuSize, menuSize);
    m_menuButton->setAutoRaise(true);
    m_edit = m_menuButton->popupMenu()->addAction(ui::icons::edit(), QString());
    m_delete = m_menuButton->popupMenu()->addAction(ui::icons::remove(), QString());
    // Queued: deleting the item may remove this card, which must not happen while its own menu is
    // still delivering the choice.
    connect(
        m_edit, &QAction::triggered, this, [this] { emit editRequested(m_index); }, Qt::QueuedConnection);
    connect(
        m_delete, &QAction::triggered, this, [this] { emit deleteRequested(m_index); }, Qt::QueuedConnection);
    connect(this, &QAbstractButton::clicked, this, [this] { emit editRequested(m_index); });
    // Must come after the menu entries are created, because refreshTexts() writes to them.
    retranslate();
}

// Keeps its own copy of the item, so a later change shows only after another call. The index is
// both the badge number less one and the value sent with each request.
void OfferItemCard::setContent(int index, const OfferItem& item, const QString& offerCurrency) {
    m_index = index;
    m_item = item;
    m_currency = offerCurrency;
    refreshTexts();
}

void OfferItemCard::retranslate() {
    refreshTexts();
}

void OfferItemCard::refreshTexts() {
    const QString description = m_item.description;
    // The quantity as stored (2 -> 2.0) with the language's decimal sign, the unit as the language
    // names it; amounts in the offer's currency.
    const QString detail = displayType(m_item.type) + QStringLiteral(" • ") +
                           displayDecimal(shortestDecimal(m_item.quantity)) + QLatin1Char(' ') +
                           displayUnit(m_item.unit) + QStringLiteral(" × ") + money(m_currency, m_item.unitPrice);
    const QString amount = moneyOfCents(m_currency, lineAmount(m_item));
    // These comparisons need the previous texts, so they come before the members are overwritten.
    const bool descriptionChanged = description != m_description;
    // The amount affects the height only by narrowing the description; its character count is the
    // sign used for that. Going from 5 to 6 characters drops the cached heights.
    const bool amountWidthMayChange = amount.size() != m_amount.size();
    m_description = description;
    m_detail = detail;
    m_amount = amount;
    setAccessibleName(m_description);
    setAccessibleDescription(m_detail + QStringLiteral(", ") + m_amount);
    // The menu button names its item: "Wall paint: Edit / Delete".
    const QString menuName = text::trc("edit") + QStringLiteral(" / ") + text::trc("delete");
    m_edit->setText(text::trc("edit"));
    m_delete->setText(text::trc("delete"));
    m_menuButton->setToolTip(menuName);
    m_menuButton->setAccessibleName(m_description + QStringLiteral(": ") + menuName);
    if (descriptionChanged || amountWidthMayChange) {
        // Both entries must be cleared before updateGeometry(), or the layout would ask again and
        // be given the old height.
        m_heights[0] = m_heights[1] = CachedHeight();
        updateGeometry();
    }
    update();
}

// Three columns: badge, texts, then amount above menu button. At width 480 with an amount 70 wide,
// the texts start at 14 + 32 + 14 = 60 and get 480 - 60 - 70 - 14 - 14 = 322, ending one gap
// before the amount at 396.
OfferItemCard::Geometry OfferItemCard::geometryFor(int width) const {
    const QFontMetrics bold(boldFont(font()));
    const QFontMetrics small(smallFont(font()));
    Geometry g;
    const int amountWidth = bold.horizontalAdvance(m_amount);
    const int rightWidth = std::max(amountWidth, menuSize);
    const int textLeft = margin + badgeSize + gap;
    // The floor keeps the wrapping width positive on a narrow card: width 100 with the same amount
    // would give -58 and becomes 40.
    const int textWidth = std::max(40, width - textLeft - rightWidth - gap - margin);
    // The very tall rectangle leaves wrapping unlimited in height, and the line spacing keeps one
    // line's room for an empty description.
    const int descriptionHeight =
        std::max(bold.lineSpacing(),
                 bold.boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, m_description).height());
    const int leftHeight = descriptionHeight + 4 + small.height();
    const int rightHeight = bold.height() + 2 + menuSize;
    const int contentHeight = std::max({leftHeight, rightHeight, badgeSize});

    g.badge = QRect(margin, margin, badgeSize, badgeSize);
    g.description = QRect(textLeft, margin, textWidth, descriptionHeight);
    g.detail = QRect(textLeft, margin + descriptionHeight + 4, textWidth, small.height());
    const int rightLeft = width - margin - rightWidth;
    g.amount = QRect(rightLeft, margin, rightWidth, bold.height());
    // Shifted 6 into the margin, so the button ends 8 pixels from the card's edge instead of 14.
    g.menu = QRect(width - margin - menuSize + 6, margin + bold.height() + 2, menuSize, menuSize);
    g.height = contentHeight + 2 * margin;
    return g;
}

// Remembers the last two widths measured, newest first, since wrapping text is costly and layouts
// ask repeatedly. Asked for 480, 460 and 480 again, the third call finds its answer in the second
// entry.
int OfferItemCard::heightForWidth(int width) const {
    for (const CachedHeight& cached : m_heights) {
        if (cached.width == width)
            return cached.height;
    }
    m_heights[1] = m_heights[0];
    m_heights[0] = {width, geometryFor(width).height};
    return m_heights[0].height;
}

QSize OfferItemCard::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 480;
    return {width, heightForWidth(width)};
}

// The menu button is a real child widget and has to be moved; the rest is painted. Its place
// depends on width and font, not on the texts, so setContent() need not move it.
void OfferItemCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    m_menuButton->move(geometryFor(width()).menu.topLeft());
}

// Return and Enter go through click() and so end in editRequested like a mouse click; the menu key
// opens the same menu as the button.
void OfferItemCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        m_menuButton->showPopupMenu();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OfferItemCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometryFor(width());

    const bool hovered = underMouse();
    painter.setPen(hasFocus() ? QPen(ui::theme::primary(), 2) : QPen(ui::theme::outlineVariant(), 1));
    painter.setBrush(hovered ? QColor(0xEA, 0xF0, 0xFB) : ui::theme::surface());
    // Inset by 1 because half of the 2-pixel focus outline falls outside the path and would be cut
    // off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::theme::primaryContainer());
    painter.drawEllipse(g.badge);
    painter.setFont(boldFont(font()));
    painter.setPen(ui::theme::onPrimaryContainer());
    // Positions count from 0, the badge from 1: index 0 shows 1.
    painter.drawText(g.badge, Qt::AlignCenter, QString::number(m_index + 1));

    painter.setPen(ui::theme::onSurface());
    // Wraps at the same width and font as geometryFor() measured, so the lines break where the
    // height expects them.
    painter.drawText(g.description, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_description);
    painter.drawText(g.amount, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, m_amount);

    const QFont small = smallFont(font());
    painter.setFont(small);
    painter.setPen(ui::theme::onSurfaceVariant());
    // Only one line is reserved for the detail, so a longer text is shortened with an ellipsis
    // instead of wrapping.
    painter.drawText(g.detail, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetrics(small).elidedText(m_detail, Qt::ElideRight, g.detail.width()));
}

OfferItemCardList::OfferItemCardList(QWidget* parent)
    : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

// Cards belong to positions, not to items. Deleting the first of four items removes the fourth
// card and rewrites the other three.
void OfferItemCardList::setItems(const QList<OfferItem>& items, const QString& offerCurrency) {
    while (m_cards.size() > items.size()) {
        OfferItemCard* card = m_cards.takeLast();
        // Taken out and hidden at once, because the actual deletion waits for the event loop and
        // the card would otherwise stay visible.
        m_layout->removeWidget(card);
        card->hide();
        card->deleteLater(); // it may be the sender of the request that removed it
    }
    while (m_cards.size() < items.size()) {
        auto* card = new OfferItemCard(this);
        connect(card, &OfferItemCard::editRequested, this, &OfferItemCardList::editRequested);
        connect(card, &OfferItemCard::deleteRequested, this, &OfferItemCardList::deleteRequested);
        m_layout->addWidget(card);
        m_cards.append(card);
    }
    // Every card is refreshed, as a deletion shifts the index of all that follow. Both lists have
    // equal length by now.
    for (int i = 0; i < items.size(); ++i)
        m_cards[i]->setContent(i, items[i], offerCurrency);
}

void OfferItemCardList::retranslate() {
    for (OfferItemCard* card : m_cards)
        card->retranslate();
}

} // namespace merivo
