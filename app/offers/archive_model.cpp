/*
 * Supplies the offers to the list view and paints each as a card. The model maps a row to a
 * position in the offer list, through m_positions when a filter is set, and offerAt() is the way
 * both the model and the delegate reach an offer. The delegate measures in sizeHint() and draws in
 * paint(); the two must agree on fonts, gaps and which lines are left out, or text and card height
 * no longer fit. The words given to setShown() travel through the model to paint(), which
 * highlights their matches.
 */
#include "archive_model.h"

#include "core/catalogue.h"
#include "core/search_text.h"
#include "ui/icons.h"
#include "ui/theme.h"

#include <QPainter>

namespace merivo {

namespace {

// Pixel sizes shared by sizeHint(), menuButtonRect() and paint(). The outer values are the gap
// between the row's edge and the card, and the padding lies inside the card.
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

// The small coloured label of a status: a pale fill and a darker text of the same hue.
struct StatusColours {
    QColor fill;
    QColor text;
};
StatusColours statusColours(OfferStatus status) {
    // There is no default label, so a compiler can warn when a status is added without a case. A
    // draft takes the grey pair after the switch.
    switch (status) {
    case OfferStatus::sent:
        return {QColor(0xE3, 0xEE, 0xFB), QColor(0x1E, 0x5A, 0xA8)};
    case OfferStatus::accepted:
        return {QColor(0xE4, 0xF4, 0xE6), QColor(0x23, 0x6E, 0x2E)};
    case OfferStatus::declined:
        return {QColor(0xFB, 0xE7, 0xE8), QColor(0xA8, 0x24, 0x2C)};
    case OfferStatus::draft:
        break;
    }
    return {QColor(0xEC, 0xEE, 0xF0), QColor(0x4A, 0x55, 0x60)};
}

const QColor highlightColour(0xFF, 0xE0, 0x82);

// Draws one line cut with an ellipsis, with the runs in `ranges` on a highlight.
void drawLine(QPainter* painter, const QRect& rect, const QString& line, const QFont& font, const QColor& colour,
              const QList<search::TextRange>& ranges) {
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(line, Qt::ElideRight, rect.width());
    // With an ellipsis, the characters before it are the line's own.
    const qsizetype own = shown == line ? line.size() : std::max<qsizetype>(0, shown.size() - 1);
    painter->setPen(Qt::NoPen);
    painter->setBrush(highlightColour);
    for (const search::TextRange& range : ranges) {
        const qsizetype end = std::min(range.start + range.length, own);
        if (range.start >= end)
            continue;
        // Measured with the font the text is drawn in. The highlights are painted before the text,
        // which would otherwise be covered, and reach one pixel beyond it on both sides.
        const int left = metrics.horizontalAdvance(shown.left(range.start));
        const int width = metrics.horizontalAdvance(shown.mid(range.start, end - range.start));
        painter->drawRoundedRect(QRectF(rect.left() + left - 1, rect.top(), width + 2, rect.height()), 3, 3);
    }
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

QList<search::TextRange> shifted(QList<search::TextRange> ranges, qsizetype by) {
    for (search::TextRange& range : ranges)
        range.start += by;
    return ranges;
}

} // namespace

QString statusText(OfferStatus status) {
    switch (status) {
    case OfferStatus::sent:
        return text::trc("statusSent");
    case OfferStatus::accepted:
        return text::trc("statusAccepted");
    case OfferStatus::declined:
        return text::trc("statusDeclined");
    case OfferStatus::draft:
        break;
    }
    return text::trc("statusDraft");
}

ArchiveCardText archiveCardText(const Offer& offer) {
    ArchiveCardText text;
    // The number has to stay at the end of the title: paint() finds where it starts by counting
    // back from there.
    text.title = text::trc("appTitle").toUpper() + QLatin1Char(' ') + offer.number;
    text.dateTime = offer.date + QStringLiteral(" • ") + offer.time;
    // sizeHint() repeats this test for blank text, and the one for the object, to count the same
    // lines.
    if (!offer.client.trimmed().isEmpty())
        text.client = offer.client;
    if (!offer.object.trimmed().isEmpty())
        text.object = offer.object;
    return text;
}

// Only a reference to the list is kept, so the list must outlive the model.
ArchiveModel::ArchiveModel(const OfferList& offers, QObject* parent)
    : QAbstractListModel(parent)
    , m_offers(offers) {}

int ArchiveModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children of their own.
    if (parent.isValid())
        return 0;
    // Without positions the whole list is shown, while an empty vector of positions shows no rows.
    return static_cast<int>(m_positions ? m_positions->size() : m_offers.size());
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
        QStringList lines{text.title, statusText(offer->status), text.dateTime};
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
    if (row < 0 || row >= rowCount())
        return nullptr;
    const qsizetype position = m_positions ? (*m_positions)[static_cast<std::size_t>(row)] : row;
    // The list may have shrunk since the positions were set. With positions 0 and 4 and three
    // offers left, row 1 yields null, which data(), sizeHint() and paint() accept.
    return position < m_offers.size() ? m_offers.at(position) : nullptr;
}

void ArchiveModel::refresh() {
    // The reset makes the view ask for rows and sizes again. The positions are left as they were,
    // so a filtered model needs setShown() when offers have moved in the list.
    beginResetModel();
    endResetModel();
}

void ArchiveModel::setShown(std::optional<std::vector<int>> positions, QList<QByteArray> words) {
    // Positions and words change inside one reset, so the rows shown and their highlights belong
    // to the same query.
    beginResetModel();
    m_positions = std::move(positions);
    m_words = std::move(words);
    endResetModel();
}

int ArchiveModel::rowOf(const OfferPtr& offer) const {
    // A walk over the rows shown, so its cost grows with their number.
    for (int row = 0; row < rowCount(); ++row) {
        if (offerAt(row) == offer)
            return row;
    }
    return -1;
}

QRect ArchiveCardDelegate::menuButtonRect(const QRect& itemRect) {
    const QRect card = itemRect.adjusted(outerX, outerY, -outerX, -outerY);
    // The 6 added here offsets the 6 by which paint() insets the icon, so that the visible icon,
    // not its frame, ends about one padding from the card's edge. For a row 400 wide and 100 high
    // at the origin, the button is 36 square at x 339, y 31.
    return QRect(card.right() - padding - menuSize + 6, card.center().y() - menuSize / 2, menuSize, menuSize);
}

const ArchiveCardDelegate::LineHeights& ArchiveCardDelegate::lineHeights(const QFont& font) const {
    // A title height of 0 means nothing has been measured yet. The reference returned is to the
    // cache itself, which the next call with another font overwrites.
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
    // The badge sets the least height. With line heights of 20, 16, 18 and 18, a card with only
    // the first two lines needs 39, is raised to 44 and gives a row of 82; with all four it needs
    // 81 and gives 119.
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
    // The half pixel puts the middle of a one pixel border on pixel centres, so that it stays
    // sharp with antialiasing.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    const QRect badge(card.left() + padding, card.center().y() - badgeSize / 2, badgeSize, badgeSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ui::theme::primaryContainer());
    painter->drawEllipse(badge);
    const QPixmap icon = ui::icons::tinted(ui::icons::document(), ui::theme::onPrimaryContainer()).pixmap(24, 24);
    // Offset by 11, not 12, because the centre of an even-sized QRect is rounded down: a badge
    // from 30 to 73 has its centre at 51, so the icon covers 40 to 63 with 10 pixels free on both
    // sides.
    painter->drawPixmap(badge.center() - QPoint(11, 11), icon);

    const QRect menu = menuButtonRect(option.rect);
    ui::icons::more().paint(painter, menu.adjusted(6, 6, -6, -6));

    const int textLeft = badge.right() + 1 + padding;
    // In a row 400 wide, the text runs from 88 for 243 pixels, which leaves 8 before the menu
    // button at 339.
    const int textWidth = menu.left() - 8 - textLeft;
    int y = card.top() + padding;

    // The status label at the end of the title line.
    const QFontMetrics titleMetrics(fonts.title);
    const QFontMetrics labelMetrics(fonts.small);
    const QString label = statusText(offer->status);
    const int labelWidth = labelMetrics.horizontalAdvance(label) + 16;
    // Aligned to the end of the text area and centred on the title line. A label 60 wide in that
    // row starts at 271, and the title, which gives up the label's width and 8 more, ends at 263.
    const QRect labelRect(textLeft + textWidth - labelWidth,
                          y + (titleMetrics.height() - labelMetrics.height() - 4) / 2, labelWidth,
                          labelMetrics.height() + 4);
    const StatusColours colours = statusColours(offer->status);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colours.fill);
    painter->drawRoundedRect(QRectF(labelRect), labelRect.height() / 2.0, labelRect.height() / 2.0);
    painter->setFont(fonts.small);
    painter->setPen(colours.text);
    painter->drawText(labelRect, Qt::AlignCenter, label);

    // The model cannot be null here, as without one there would be no offer and the method would
    // have returned.
    const QList<QByteArray>& words = model->highlightedWords();
    // Each call draws at y and then moves y down, so the order of the calls is the order of the
    // lines, and a skipped line leaves no gap.
    const auto line = [&](const QString& shown, const QFont& font, const QColor& colour, int width,
                          const QList<search::TextRange>& ranges) {
        const int height = QFontMetrics(font).height();
        drawLine(painter, QRect(textLeft, y, width, height), shown, font, colour, ranges);
        y += height + lineGap;
    };
    // Only the number of the title line is the offer's own text.
    const qsizetype numberStart = text.title.size() - offer->number.size();
    line(text.title, fonts.title, ui::theme::onSurface(), textWidth - labelWidth - 8,
         shifted(search::matchRanges(offer->number, words), numberStart));
    line(text.dateTime, fonts.small, ui::theme::onSurfaceVariant(), textWidth, {});
    if (!text.client.isEmpty())
        line(text.client, fonts.client, ui::theme::onSurface(), textWidth, search::matchRanges(text.client, words));
    if (!text.object.isEmpty())
        line(text.object, fonts.object, ui::theme::onSurface(), textWidth, search::matchRanges(text.object, words));
    painter->restore();
}

} // namespace merivo
