#include "archive_model.h"

#include "core/catalogue.h"
#include "ui/icons.h"
#include "ui/theme.h"

#include <QPainter>

namespace merivo {

namespace {

constexpr int outerX = 16;
constexpr int outerY = 5;
constexpr int padding = 14;
constexpr int badgeSize = 44;
constexpr int menuSize = 36;
constexpr int lineGap = 3;

QFont withWeight(QFont font, QFont::Weight weight, qreal scale = 1.0) {
    font.setWeight(weight);
    if (scale != 1.0)
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

struct CardFonts {
    QFont title;
    QFont small;
    QFont client;
    QFont object;
    explicit CardFonts(const QFont& base)
        : title(withWeight(base, QFont::Bold, 1.1))
        , small(withWeight(base, QFont::Normal, 0.9))
        , client(withWeight(base, QFont::DemiBold))
        , object(base) {}
};

} // namespace

ArchiveCardText archiveCardText(const Offer& offer) {
    ArchiveCardText text;
    text.title = text::trc("appTitle").toUpper() + QLatin1Char(' ') + offer.number;
    text.dateTime = offer.date + QStringLiteral(" • ") + offer.time;
    if (!offer.client.trimmed().isEmpty())
        text.client = offer.client;
    if (!offer.object.trimmed().isEmpty())
        text.object = offer.object;
    return text;
}

ArchiveModel::ArchiveModel(const OfferList& offers, QObject* parent)
    : QAbstractListModel(parent)
    , m_offers(offers) {}

int ArchiveModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_offers.size());
}

QVariant ArchiveModel::data(const QModelIndex& index, int role) const {
    const OfferPtr offer = offerAt(index.row());
    if (!offer)
        return {};
    const ArchiveCardText text = archiveCardText(*offer);
    switch (role) {
    case Qt::DisplayRole:
        return text.title;
    case Qt::AccessibleTextRole: {
        QStringList lines{text.title, text.dateTime};
        for (const QString& line : {text.client, text.object}) {
            if (!line.isEmpty())
                lines.append(line);
        }
        return lines.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
        return text.client.isEmpty() ? text.title : text.title + QStringLiteral(" – ") + text.client;
    default:
        return {};
    }
}

OfferPtr ArchiveModel::offerAt(int row) const {
    return row >= 0 && row < m_offers.size() ? m_offers.at(row) : nullptr;
}

void ArchiveModel::refresh() {
    beginResetModel();
    endResetModel();
}

QRect ArchiveCardDelegate::menuButtonRect(const QRect& itemRect) {
    const QRect card = itemRect.adjusted(outerX, outerY, -outerX, -outerY);
    return QRect(card.right() - padding - menuSize + 6, card.center().y() - menuSize / 2, menuSize, menuSize);
}

const ArchiveCardDelegate::LineHeights& ArchiveCardDelegate::lineHeights(const QFont& font) const {
    if (m_lineHeights.title == 0 || font != m_measuredFont) {
        const CardFonts fonts(font);
        m_measuredFont = font;
        m_lineHeights = {QFontMetrics(fonts.title).height(), QFontMetrics(fonts.small).height(),
                         QFontMetrics(fonts.client).height(), QFontMetrics(fonts.object).height()};
    }
    return m_lineHeights;
}

QSize ArchiveCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ArchiveModel*>(index.model());
    const OfferPtr offer = model ? model->offerAt(index.row()) : nullptr;
    const LineHeights& heights = lineHeights(option.font);
    int height = heights.title + lineGap + heights.small;
    if (offer && !offer->client.trimmed().isEmpty())
        height += lineGap + heights.client;
    if (offer && !offer->object.trimmed().isEmpty())
        height += lineGap + heights.object;
    height = std::max(height, badgeSize);
    return {option.rect.width(), height + 2 * padding + 2 * outerY};
}

void ArchiveCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ArchiveModel*>(index.model());
    const OfferPtr offer = model ? model->offerAt(index.row()) : nullptr;
    if (!offer)
        return;
    const ArchiveCardText text = archiveCardText(*offer);
    const CardFonts fonts(option.font);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(outerX, outerY, -outerX, -outerY);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool current = (option.state & QStyle::State_HasFocus) || (option.state & QStyle::State_Selected);
    painter->setPen(current ? QPen(ui::theme::primary(), 2) : QPen(ui::theme::outlineVariant(), 1));
    painter->setBrush(hovered ? QColor(0xEA, 0xF0, 0xFB) : ui::theme::surface());
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    const QRect badge(card.left() + padding, card.center().y() - badgeSize / 2, badgeSize, badgeSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::theme::primaryContainer());
    painter->drawEllipse(badge);
    const QPixmap icon = ui::icons::tinted(ui::icons::document(), ui::theme::onPrimaryContainer()).pixmap(24, 24);
    painter->drawPixmap(badge.center() - QPoint(11, 11), icon);

    const QRect menu = menuButtonRect(option.rect);
    ui::icons::more().paint(painter, menu.adjusted(6, 6, -6, -6));

    const int textLeft = badge.right() + 1 + padding;
    const int textWidth = menu.left() - 8 - textLeft;
    int y = card.top() + padding;
    const auto drawLine = [&](const QString& line, const QFont& font, const QColor& colour) {
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(QRect(textLeft, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(line, Qt::ElideRight, textWidth));
        y += metrics.height() + lineGap;
    };
    drawLine(text.title, fonts.title, ui::theme::onSurface());
    drawLine(text.dateTime, fonts.small, ui::theme::onSurfaceVariant());
    if (!text.client.isEmpty())
        drawLine(text.client, fonts.client, ui::theme::onSurface());
    if (!text.object.isEmpty())
        drawLine(text.object, fonts.object, ui::theme::onSurface());
    painter->restore();
}

} // namespace merivo
