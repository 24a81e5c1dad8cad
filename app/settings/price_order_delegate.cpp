/*
 * Paints each row of the order list directly, without child widgets. Texts and position come from
 * the model's roles, selection and focus from the style option. paint works inwards from both
 * edges of the card, badge on the left and handle on the right, and gives the texts the width that
 * remains.
 */
#include "price_order_delegate.h"

#include "price_order_model.h"

#include "ui/icons.h"
#include "ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace merivo::settings {

namespace {
constexpr int rowHeight = 60;
constexpr int gap = 4; // between two cards
constexpr int circle = 30;
constexpr int handle = 24;
} // namespace

QSize PriceOrderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // 60 + 2 * 4 makes a row 68 high. paint takes the 4 off again at top and bottom, so this and
    // the card rectangle must change together.
    return QSize(option.rect.width(), rowHeight + 2 * gap);
}

void PriceOrderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view uses the same painter for other rows, so pen, brush and font must be put back by
    // the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(0.5, gap + 0.5, -0.5, -gap - 0.5);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    QPainterPath outline;
    outline.addRoundedRect(card, 12, 12);
    painter->fillPath(outline, selected ? ui::theme::secondaryContainer() : ui::theme::surface());
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    // Focus shows in the border and selection in the fill, so a row can show both at once.
    painter->setPen(QPen(focused ? ui::theme::primary() : ui::theme::outlineVariant(), focused ? 2 : 1));
    painter->drawPath(outline);

    const QRectF badge(card.left() + 14, card.center().y() - circle / 2.0, circle, circle);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::theme::primaryContainer());
    painter->drawEllipse(badge);
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(ui::theme::onPrimaryContainer());
    painter->drawText(badge, Qt::AlignCenter, index.data(PriceOrderModel::PositionRole).toString());

    const QRectF handleBox(card.right() - 14 - handle, card.center().y() - handle / 2.0, handle, handle);
    ui::icons::dragHandle().paint(painter, handleBox.toRect());

    // Title and subtitle as one block, centred in the card's height.
    const qreal textLeft = badge.right() + 14;
    // In a row 400 wide the badge ends at 44.5, the text starts at 58.5 and the handle at 361.5,
    // which leaves 291 for the text.
    const qreal textWidth = handleBox.left() - 12 - textLeft;
    QFont titleFont = option.font;
    titleFont.setBold(true);
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead, in
    // whole numbers: 15 becomes 16.
    if (option.font.pointSizeF() > 0)
        titleFont.setPointSizeF(option.font.pointSizeF() * 1.1);
    else
        titleFont.setPixelSize(option.font.pixelSize() * 11 / 10);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(option.font);
    // The 2 between the lines appears again in the subtitle's rectangle below; both must stay
    // equal to keep the block centred.
    const qreal blockHeight = titleMetrics.height() + 2 + subtitleMetrics.height();
    const qreal top = card.center().y() - blockHeight / 2;

    painter->setFont(titleFont);
    painter->setPen(ui::theme::onSurface());
    painter->drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(option.font);
    painter->setPen(ui::theme::onSurfaceVariant());
    painter->drawText(
        QRectF(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(index.data(PriceOrderModel::SubtitleRole).toString(), Qt::ElideRight, textWidth));
    painter->restore();
}

} // namespace merivo::settings
