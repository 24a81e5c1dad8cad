/*
 * Builds and paints a button that looks like a card. The constructor lays out an optional check
 * box, a text column and a price label, and setTexts() fills them in later. The labels draw
 * themselves as child widgets, while paintEvent() draws just the rounded frame and fill beneath
 * them. Two free functions create the hint for an empty list and set its text, so a holder of the
 * label can refresh the wording without a new widget.
 */
#include "price_picker_card.h"

#include "core/catalogue.h"
#include "ui/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace merivo {

PricePickerCard::PricePickerCard(bool withCheckBox, QWidget* parent)
    : QAbstractButton(parent)
    , m_background(ui::theme::surface()) {
    setObjectName(QStringLiteral("priceCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Fixed height keeps spare room in a list from stretching the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 16, 10);
    row->setSpacing(12);
    if (withCheckBox) {
        m_checkBox = new QCheckBox(this);
        row->addWidget(m_checkBox);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setStyleSheet(QStringLiteral("color: %1;").arg(ui::theme::onSurfaceVariant().name()));
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    // The stretch of 1 gives the text column the spare width, which pushes the price to the
    // trailing edge.
    row->addLayout(texts, 1);
    m_price = new QLabel(this);
    m_price->setTextFormat(Qt::PlainText);
    m_price->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    row->addWidget(m_price);
}

void PricePickerCard::setTexts(const QString& name, const QString& detail, const QString& price) {
    m_name->setText(name);
    m_detail->setText(detail);
    m_price->setText(price);
    setAccessibleName(name);
    setAccessibleDescription(detail + QStringLiteral(", ") + price);
    if (m_checkBox)
        m_checkBox->setAccessibleName(name);
}

QString PricePickerCard::detail() const {
    return m_detail->text();
}

void PricePickerCard::setBackground(const QColor& colour) {
    m_background = colour;
    update();
}

QSize PricePickerCard::sizeHint() const {
    // layout() is never null here, because the constructor installs the row layout on the card.
    return layout()->sizeHint();
}

void PricePickerCard::keyPressEvent(QKeyEvent* event) {
    // The base class clicks on Space; Return and the keypad's Enter are added here and end here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PricePickerCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hasFocus() ? QPen(ui::theme::primary(), 2) : QPen(ui::theme::outlineVariant(), 1));
    painter.setBrush(m_background);
    // Half of the 2 pixel focus pen falls outside the rectangle, so it is inset by 1 on each side:
    // a 200 by 60 card draws 198 by 58 and the frame is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

// The label is returned without a parent, so the caller has to put it in a layout or delete it.
QLabel* emptyPriceListHint() {
    auto* hint = new QLabel;
    hint->setObjectName(QStringLiteral("emptyPriceList"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("font-size: 16px;"));
    retranslateEmptyPriceListHint(hint);
    return hint;
}

void retranslateEmptyPriceListHint(QLabel* hint) {
    hint->setText(text::trc("emptyPriceListHint"));
}

} // namespace merivo
