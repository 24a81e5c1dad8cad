#include "offer_document.h"
#include "offer_sections.h"

#include "core/catalogue.h"
#include "core/formatting.h"
#include "core/offer_totals.h"
#include "layout/containers.h"
#include "layout/image_block.h"
#include "layout/qr_block.h"
#include "layout/table_block.h"
#include "layout/text_block.h"
#include "layout/wrap_block.h"

namespace merivo {

using namespace layout;
using text::trc;

namespace {

const QColor shading(0xFF, 0xE7, 0xDD);
const QColor rules(0xBD, 0xBD, 0xBD);
const QColor dividerColour(0x9E, 0x9E, 0x9E);

BlockPtr textBlock(const QString& content, qreal size, bool bold = false) {
    return std::make_unique<Text>(content, TextStyle{.size = size, .bold = bold});
}

BlockPtr titleRow(const QImage& logo, const CompanySettings& company, const DocumentStyle& style) {
    std::vector<Row::Child> parts;
    if (!logo.isNull()) {
        const QSizeF square(style.logoSize, style.logoSize);
        parts.push_back(Row::fixed(style.logoSize, std::make_unique<Image>(logo, square, true)));
    }
    parts.push_back(Row::fixed(style.logoGap, std::make_unique<Gap>(0)));
    // The offer says who it is from once the company has a name; until then the program's own title.
    const QString companyName = company.name.trimmed();
    const QString title = companyName.isEmpty() ? trc("appTitle").toUpper() : companyName;
    BlockList lines;
    lines.push_back(std::make_unique<Text>(title, TextStyle{.size = style.titleSize, .bold = true},
                                           style.titleOnOneLine ? TextFit::ShrinkToFit : TextFit::Wrap));
    if (!companyName.isEmpty()) {
        const QString details = companyLine(company);
        if (!details.isEmpty())
            lines.push_back(textBlock(details, style.companyLineSize));
    } else if (style.showSlogan) {
        lines.push_back(textBlock(trc("pdfImportant"), style.sloganSize));
    }
    parts.push_back(Row::flexible(std::make_unique<Column>(std::move(lines))));
    return std::make_unique<Row>(std::move(parts));
}

BlockPtr informationStrip(const Offer& offer, const DocumentStyle& style) {
    const qreal size = style.stripTextSize;
    BlockList items;
    items.push_back(textBlock(trc("numberLabel") + QLatin1Char(' ') + offer.number, size, true));
    items.push_back(textBlock(trc("date") + QStringLiteral(": ") + offer.date, size));
    items.push_back(textBlock(trc("time") + QStringLiteral(": ") + offer.time, size));
    if (!offer.place.trimmed().isEmpty())
        items.push_back(textBlock(trc("place") + QStringLiteral(": ") + offer.place, size));
    items.push_back(textBlock(trc("currency") + QStringLiteral(": ") + offer.currency, size));
    if (offer.vatEnabled)
        items.push_back(
            textBlock(trc("vat") + QStringLiteral(": ") + percentText(offer.vatPercent) + QLatin1Char('%'), size));
    Box::Style frame{.padding = style.stripPadding, .fill = shading, .radius = style.stripRadius};
    return std::make_unique<Box>(frame,
                                 std::make_unique<Wrap>(std::move(items), style.stripSpacing, style.stripRunSpacing));
}

BlockPtr partyBoxes(const Offer& offer, const DocumentStyle& style) {
    // The tests for empty fields are on the texts as stored; blank lines are dropped by the box.
    QStringList client{offer.client, offer.clientAddress};
    if (!offer.clientOib.isEmpty())
        client << trc("oibLabel") + QStringLiteral(": ") + offer.clientOib;
    if (!offer.clientPhone.isEmpty())
        client << trc("telLabel") + QLatin1Char(' ') + offer.clientPhone;
    if (!offer.clientEmail.isEmpty())
        client << offer.clientEmail;
    QStringList site{offer.object};
    if (!offer.type.isEmpty())
        site << trc("typeLabel") + QLatin1Char(' ') + displayType(offer.type);

    std::vector<Row::Child> boxes;
    boxes.push_back(Row::flexible(offerBox(trc("pdfClient"), client, style)));
    boxes.push_back(Row::fixed(style.boxGap, std::make_unique<Gap>(0)));
    boxes.push_back(Row::flexible(offerBox(trc("pdfObject"), site, style)));
    return std::make_unique<Row>(std::move(boxes));
}

BlockPtr itemsTable(const Offer& offer, const DocumentStyle& style) {
    const TextStyle header{.size = style.headerTextSize, .bold = true, .lineHeight = style.cellLineHeight};
    const TextStyle cell{.size = style.cellTextSize, .lineHeight = style.cellLineHeight};
    auto row = [](const QStringList& texts, const TextStyle& textStyle) {
        Table::Row result;
        result.cells.reserve(std::size_t(texts.size()));
        for (const QString& content : texts)
            result.cells.push_back(std::make_unique<Text>(content, textStyle));
        return result;
    };

    std::vector<Table::Row> rows;
    rows.reserve(std::size_t(offer.items.size()) + 1);
    rows.push_back(
        row({QStringLiteral("#"), trc("pdfDescription"), trc("pdfQty"), trc("unit"), trc("type"), trc("pdfAmount")},
            header));
    rows.back().fill = shading;
    rows.back().keepWithNext = true;
    for (qsizetype i = 0; i < offer.items.size(); ++i) {
        const OfferItem& item = offer.items.at(i);
        rows.push_back(
            row({QString::number(i + 1), item.description, fixedDecimals(item.quantity, 2), displayUnit(item.unit),
                 displayType(item.type), moneyOfCents(offer.currency, lineAmount(item))},
                cell));
    }
    std::vector<Table::Column> columns;
    for (qreal width : style.columns)
        columns.push_back({width});
    return std::make_unique<Table>(std::move(columns), std::move(rows),
                                   Table::Style{.cellPadding = style.cellPadding, .grid = rules});
}

BlockPtr totalsBlock(const Offer& offer, const DocumentStyle& style) {
    const std::optional<OfferTotals> totals = offerTotals(offer);
    // An offer too large to count still prints every line, each saying so.
    auto amount = [&totals](Cents OfferTotals::*member) {
        return totals ? std::optional<Cents>(*totals.*member) : std::nullopt;
    };
    BlockList lines;
    auto divider = [] { return std::make_unique<Divider>(dividerColour, 1, 3); };
    const bool material = totals && totals->material > 0;
    const bool labor = totals && totals->labor > 0;
    if (material)
        lines.push_back(totalLine(offer, trc("material"), amount(&OfferTotals::material), style));
    if (labor)
        lines.push_back(totalLine(offer, trc("labor"), amount(&OfferTotals::labor), style));
    if (material && labor)
        lines.push_back(totalLine(offer, trc("laborMaterial"), amount(&OfferTotals::mixed), style));
    lines.push_back(divider());
    if (offer.discountPercent > 0) {
        const QString label =
            trc("discount") + QStringLiteral(" (") + percentText(offer.discountPercent) + QStringLiteral("%)");
        const std::optional<Cents> discount = amount(&OfferTotals::discount);
        lines.push_back(totalLine(offer, label, discount ? std::optional<Cents>(-*discount) : std::nullopt, style));
    }
    lines.push_back(divider());
    lines.push_back(totalLine(offer, trc("subtotal"), amount(&OfferTotals::total), style));
    if (offer.vatEnabled) {
        const QString label =
            trc("vatAmount") + QStringLiteral(" (") + percentText(offer.vatPercent) + QStringLiteral("%)");
        lines.push_back(totalLine(offer, label, amount(&OfferTotals::vat), style));
    }
    lines.push_back(divider());
    lines.push_back(totalLine(offer, trc("payable"), amount(&OfferTotals::grandTotal), style, true));
    auto column = std::make_unique<Column>(std::move(lines), Column::Cross::Stretch);
    return std::make_unique<Align>(Qt::AlignRight, std::make_unique<FixedWidth>(style.totalsWidth, std::move(column)));
}

// Nothing when the payload is too long for any QR symbol: the document goes out without the code
// (the preview says why) rather than with an empty square or not at all.
BlockPtr qrBlock(const Offer& offer, const DocumentStyle& style) {
    auto symbol = std::make_unique<QrSymbol>(qrData(offer).toUtf8(), style.qrSize, style.qrQuietZone);
    if (symbol->modules() == 0)
        return nullptr;
    BlockList parts =
        blocks(std::move(symbol), std::make_unique<Gap>(style.qrGap), textBlock(trc("pdfScan"), style.scanTextSize));
    return std::make_unique<Align>(Qt::AlignRight, std::make_unique<Column>(std::move(parts), Column::Cross::Center));
}

} // namespace

QString companyLine(const CompanySettings& company) {
    QStringList parts;
    auto add = [&parts](const QString& prefix, const QString& value) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty())
            parts << prefix + trimmed;
    };
    add(QString(), company.address);
    add(trc("oibLabel") + QStringLiteral(": "), company.oib);
    add(trc("telLabel") + QLatin1Char(' '), company.phone);
    add(QString(), company.email);
    return parts.join(QStringLiteral(" · "));
}

QString percentText(double value) {
    return shortNumber(value);
}

BlockPtr offerBox(const QString& title, const QStringList& lines, const DocumentStyle& style) {
    BlockList content;
    content.push_back(textBlock(title, style.boxTitleSize, true));
    content.push_back(std::make_unique<Gap>(style.boxTitleGap));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        content.push_back(textBlock(line, style.boxLineSize));
        content.push_back(std::make_unique<Gap>(style.boxLineSpace));
    }
    const qreal p = style.boxPadding;
    Box::Style frame{.padding = QMarginsF(p, p, p, p), .border = rules, .radius = style.boxRadius};
    return std::make_unique<Box>(frame, std::make_unique<Column>(std::move(content)));
}

BlockPtr totalLine(const Offer& offer, const QString& label, std::optional<Cents> amount, const DocumentStyle& style,
                   bool big) {
    std::vector<Row::Child> parts;
    parts.push_back(Row::flexible(textBlock(label, big ? style.bigLabelSize : style.labelSize, true)));
    parts.push_back(Row::natural(
        textBlock(moneyOfCents(offer.currency, amount), big ? style.bigAmountSize : style.amountSize, true)));
    const qreal space = style.totalSpace;
    return padding(QMarginsF(0, space, 0, space), std::make_unique<Row>(std::move(parts), Row::Cross::Center));
}

BlockPtr mainSection(const Offer& offer, const QImage& logo, const CompanySettings& company,
                     const DocumentStyle& style) {
    BlockList parts;
    parts.push_back(titleRow(logo, company, style));
    parts.push_back(std::make_unique<Gap>(style.afterTitle));
    parts.push_back(informationStrip(offer, style));
    parts.push_back(std::make_unique<Gap>(style.afterStrip));
    parts.push_back(partyBoxes(offer, style));
    parts.push_back(std::make_unique<Gap>(style.afterBoxes));
    parts.push_back(itemsTable(offer, style));
    parts.push_back(std::make_unique<Gap>(style.afterTable));
    parts.push_back(totalsBlock(offer, style));
    if (!offer.note.trimmed().isEmpty()) {
        parts.push_back(std::make_unique<Gap>(style.beforeNote));
        parts.push_back(offerBox(trc("pdfNote"), {offer.note}, style));
    }
    if (BlockPtr qr = qrBlock(offer, style)) {
        parts.push_back(std::make_unique<Gap>(style.beforeQr));
        parts.push_back(std::move(qr));
    }
    return std::make_unique<Column>(std::move(parts),
                                    style.stretchBlocks ? Column::Cross::Stretch : Column::Cross::Start);
}

} // namespace merivo
