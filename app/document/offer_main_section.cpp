/*
 * Turns an offer, the company settings and a set of sizes into the tree of layout blocks for the
 * main section. mainSection stacks the parts in one column, top to bottom, with gaps between them;
 * a helper builds each part and returns it as an owned block, which is moved into its container.
 * The helpers share nothing but three colours and keep no state between calls: wording follows the
 * language passed in and measurements follow the style, so the same code serves paper and screen.
 * Amounts stay numbers until the table and the totals format them.
 */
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

namespace {

// Fill of the information strip and of the table's header row.
const QColor shading(0xFF, 0xE7, 0xDD);
// The table's grid and the borders of the titled boxes.
const QColor rules(0xBD, 0xBD, 0xBD);
// Darker than `rules`, for the lines between groups of totals.
const QColor dividerColour(0x9E, 0x9E, 0x9E);

BlockPtr textBlock(const QString& content, qreal size, bool bold = false) {
    return std::make_unique<Text>(content, TextStyle{.size = size, .bold = bold});
}

// A row of up to three parts: the logo in a fixed square, a fixed gap, and a column of text that
// takes the width left over.
BlockPtr titleRow(const QImage& logo, const CompanySettings& company, const DocumentStyle& style,
                  AppLanguage language) {
    std::vector<Row::Child> parts;
    if (!logo.isNull()) {
        const QSizeF square(style.logoSize, style.logoSize);
        parts.push_back(Row::fixed(style.logoSize, std::make_unique<Image>(logo, square, true)));
    }
    // Added with or without a logo, so without one the title starts logoGap in from the left edge.
    // The width comes from the fixed part; the Gap inside adds no height.
    parts.push_back(Row::fixed(style.logoGap, std::make_unique<Gap>(0)));
    // The offer says who it is from once the company has a name; until then the program's own title.
    const QString companyName = company.name.trimmed();
    // The name was trimmed first, so a name of blanks counts as none.
    const QString title = companyName.isEmpty() ? text::tr("appTitle", language).toUpper() : companyName;
    BlockList lines;
    lines.push_back(std::make_unique<Text>(title, TextStyle{.size = style.titleSize, .bold = true},
                                           style.titleOnOneLine ? TextFit::ShrinkToFit : TextFit::Wrap));
    // A named company whose details are all blank gets no second line. The slogan belongs to the
    // nameless case, and there the style decides: printed on paper, left out on screen.
    if (!companyName.isEmpty()) {
        const QString details = companyLine(company, language);
        if (!details.isEmpty())
            lines.push_back(textBlock(details, style.companyLineSize));
    } else if (style.showSlogan) {
        lines.push_back(textBlock(text::tr("pdfImportant", language), style.sloganSize));
    }
    parts.push_back(Row::flexible(std::make_unique<Column>(std::move(lines))));
    return std::make_unique<Row>(std::move(parts));
}

// The facts of the offer as short texts in a shaded box. Wrap flows them on to further lines when
// they do not fit in one: stripSpacing separates neighbours, stripRunSpacing the lines.
BlockPtr informationStrip(const Offer& offer, const DocumentStyle& style, AppLanguage language) {
    const qreal size = style.stripTextSize;
    BlockList items;
    items.push_back(textBlock(text::tr("numberLabel", language) + QLatin1Char(' ') + offer.number, size, true));
    items.push_back(textBlock(text::tr("date", language) + QStringLiteral(": ") + offer.date, size));
    items.push_back(textBlock(text::tr("time", language) + QStringLiteral(": ") + offer.time, size));
    // Blanks count as no place, but a place that is shown is printed as stored.
    if (!offer.place.trimmed().isEmpty())
        items.push_back(textBlock(text::tr("place", language) + QStringLiteral(": ") + offer.place, size));
    items.push_back(textBlock(text::tr("currency", language) + QStringLiteral(": ") + offer.currency, size));
    // Follows the switch and not the rate, so an enabled VAT of 0 is still shown.
    if (offer.vatEnabled)
        items.push_back(textBlock(text::tr("vat", language) + QStringLiteral(": ") +
                                      percentText(offer.vatPercent, language) + QLatin1Char('%'),
                                  size));
    Box::Style frame{.padding = style.stripPadding, .fill = shading, .radius = style.stripRadius};
    return std::make_unique<Box>(frame,
                                 std::make_unique<Wrap>(std::move(items), style.stripSpacing, style.stripRunSpacing));
}

BlockPtr partyBoxes(const Offer& offer, const DocumentStyle& style, AppLanguage language) {
    // The tests for empty fields are on the texts as stored; blank lines are dropped by the box.
    QStringList client{offer.client, offer.clientAddress};
    // A labelled line needs its own test: with the label in front it is never blank, so offerBox
    // would not drop it when the value is missing. Name and address carry no label and go in
    // untested.
    if (!offer.clientOib.isEmpty())
        client << text::tr("oibLabel", language) + QStringLiteral(": ") + offer.clientOib;
    if (!offer.clientPhone.isEmpty())
        client << text::tr("telLabel", language) + QLatin1Char(' ') + offer.clientPhone;
    if (!offer.clientEmail.isEmpty())
        client << offer.clientEmail;
    QStringList site{offer.object};
    if (!offer.type.isEmpty())
        site << text::tr("typeLabel", language) + QLatin1Char(' ') + displayType(offer.type, language);

    // Both boxes are flexible around a fixed gap, so they share the width that the gap leaves.
    std::vector<Row::Child> boxes;
    boxes.push_back(Row::flexible(offerBox(text::tr("pdfClient", language), client, style)));
    boxes.push_back(Row::fixed(style.boxGap, std::make_unique<Gap>(0)));
    boxes.push_back(Row::flexible(offerBox(text::tr("pdfObject", language), site, style)));
    return std::make_unique<Row>(std::move(boxes));
}

// Columns: #, description, quantity, unit, [unit price,] type, amount.
BlockPtr itemsTable(const Offer& offer, bool unitPrices, const DocumentStyle& style, AppLanguage language) {
    const TextStyle header{.size = style.headerTextSize, .bold = true, .lineHeight = style.cellLineHeight};
    const TextStyle cell{.size = style.cellTextSize, .lineHeight = style.cellLineHeight};
    // The unit price goes after the unit, the fourth column.
    constexpr qsizetype unitPriceAt = 4;
    // Header and item rows both pass through here, so the unit price lands at the same index in
    // each. The index is valid because callers pass six texts: the price goes in before the fifth,
    // the type. `texts` is taken by value because it may be changed.
    auto row = [unitPrices](QStringList texts, const QString& unitPrice, const TextStyle& textStyle) {
        if (unitPrices)
            texts.insert(unitPriceAt, unitPrice);
        Table::Row result;
        result.cells.reserve(std::size_t(texts.size()));
        for (const QString& content : texts)
            result.cells.push_back(std::make_unique<Text>(content, textStyle));
        return result;
    };

    // One more than the items, for the header row.
    std::vector<Table::Row> rows;
    rows.reserve(std::size_t(offer.items.size()) + 1);
    rows.push_back(row({QStringLiteral("#"), text::tr("pdfDescription", language), text::tr("pdfQty", language),
                        text::tr("unit", language), text::tr("type", language), text::tr("pdfAmount", language)},
                       text::tr("pdfUnitPrice", language), header));
    // These flags apply to the row just added, so they must be set before the first item row
    // follows it.
    rows.back().fill = shading;
    rows.back().keepWithNext = true;
    rows.back().header = true;
    for (qsizetype i = 0; i < offer.items.size(); ++i) {
        // Numbering starts at 1. The quantity is fixed at two decimals before its decimal sign is
        // set for the language, so 2.5 prints as 2,50 in Croatian. The line amount is formatted
        // from cents, the unit price from the stored number; the price is passed even when its
        // column is off, and `row` then ignores it.
        const OfferItem& item = offer.items.at(i);
        rows.push_back(row({QString::number(i + 1), item.description,
                            displayDecimal(fixedDecimals(item.quantity, 2), language), displayUnit(item.unit, language),
                            displayType(item.type, language), moneyOfCents(offer.currency, lineAmount(item), language)},
                           money(offer.currency, item.unitPrice, language), cell));
    }
    std::vector<Table::Column> columns;
    for (qreal width : style.columns)
        columns.push_back({width});
    // Inserted at the same index as the cells, so widths and cells stay paired. The printed widths
    // 24, 0, 50, 40, 82, 90 become 24, 0, 50, 40, 70, 82, 90, and the description, marked by 0,
    // gives up the 70.
    if (unitPrices)
        columns.insert(columns.begin() + unitPriceAt, Table::Column{style.unitPriceColumn});
    return std::make_unique<Table>(std::move(columns), std::move(rows),
                                   Table::Style{.cellPadding = style.cellPadding, .grid = rules});
}

// Groups of figures in the order parts, discount, subtotal with VAT, amount payable, with a
// divider asked for after each group whether or not it produced a line.
BlockPtr totalsBlock(const Offer& offer, const DocumentStyle& style, AppLanguage language) {
    const std::optional<OfferTotals> totals = offerTotals(offer);
    // An offer too large to count still prints every line, each saying so.
    auto amount = [&totals](Cents OfferTotals::*member) {
        // The pointer to member picks the figure, so missing totals are handled in this one place
        // and become an empty amount.
        return totals ? std::optional<Cents>(*totals.*member) : std::nullopt;
    };
    BlockList lines;
    // A rule stands only between lines of figures: never at the top of the block, under the
    // table's own edge, and never twice in a row where a group (the discount) has no line.
    const Block* lastDivider = nullptr;
    auto divider = [&lines, &lastDivider] {
        // With labour only and no discount, the first call adds a rule under the labour line and
        // the second finds that rule last and adds nothing, so the subtotal follows a single rule.
        if (lines.empty() || lines.back().get() == lastDivider)
            return;
        lines.push_back(std::make_unique<Divider>(dividerColour, 1, 3));
        // Only an address to compare with; `lines` owns the block. It stays valid while the list
        // grows, because the list moves its pointers and not the blocks.
        lastDivider = lines.back().get();
    };
    // Both are false when there are no totals, so the block then starts with the discount or the
    // subtotal.
    const bool material = totals && totals->material > 0;
    const bool labor = totals && totals->labor > 0;
    if (material)
        lines.push_back(
            totalLine(offer, text::tr("material", language), amount(&OfferTotals::material), style, language));
    if (labor)
        lines.push_back(totalLine(offer, text::tr("labor", language), amount(&OfferTotals::labor), style, language));
    if (material && labor)
        lines.push_back(
            totalLine(offer, text::tr("laborMaterial", language), amount(&OfferTotals::mixed), style, language));
    divider();
    if (offer.discountPercent > 0) {
        const QString label = text::tr("discount", language) + QStringLiteral(" (") +
                              percentText(offer.discountPercent, language) + QStringLiteral("%)");
        // Shown as a deduction: 2000 cents are passed on as -2000. An empty amount is passed on
        // empty, since it must not be dereferenced.
        const std::optional<Cents> discount = amount(&OfferTotals::discount);
        lines.push_back(
            totalLine(offer, label, discount ? std::optional<Cents>(-*discount) : std::nullopt, style, language));
    }
    divider();
    // `total` is the figure before VAT; `grandTotal`, below, is the amount payable.
    lines.push_back(totalLine(offer, text::tr("subtotal", language), amount(&OfferTotals::total), style, language));
    if (offer.vatEnabled) {
        const QString label = text::tr("vatAmount", language) + QStringLiteral(" (") +
                              percentText(offer.vatPercent, language) + QStringLiteral("%)");
        lines.push_back(totalLine(offer, label, amount(&OfferTotals::vat), style, language));
    }
    divider();
    lines.push_back(
        totalLine(offer, text::tr("payable", language), amount(&OfferTotals::grandTotal), style, language, true));
    // Stretch gives each line the full totalsWidth, which puts the amounts against one right edge.
    auto column = std::make_unique<Column>(std::move(lines), Column::Cross::Stretch);
    return std::make_unique<Align>(Qt::AlignRight, std::make_unique<FixedWidth>(style.totalsWidth, std::move(column)));
}

// Nothing when the payload is too long for any QR symbol: the document goes out without the code
// (the preview says why) rather than with an empty square or not at all.
BlockPtr qrBlock(const Offer& offer, const DocumentStyle& style, AppLanguage language) {
    auto symbol = std::make_unique<QrSymbol>(qrData(offer).toUtf8(), style.qrSize, style.qrQuietZone);
    // No modules means that no symbol could be made. The caller must test for the null block
    // before adding it.
    if (symbol->modules() == 0)
        return nullptr;
    BlockList parts = blocks(std::move(symbol), std::make_unique<Gap>(style.qrGap),
                             textBlock(text::tr("pdfScan", language), style.scanTextSize));
    return std::make_unique<Align>(Qt::AlignRight, std::make_unique<Column>(std::move(parts), Column::Cross::Center));
}

} // namespace

// The prefix is joined on only after the value proves not blank, so a missing field leaves neither
// a bare label nor a doubled separator.
QString companyLine(const CompanySettings& company, AppLanguage language) {
    QStringList parts;
    auto add = [&parts](const QString& prefix, const QString& value) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty())
            parts << prefix + trimmed;
    };
    add(QString(), company.address);
    add(text::tr("oibLabel", language) + QStringLiteral(": "), company.oib);
    add(text::tr("telLabel", language) + QLatin1Char(' '), company.phone);
    add(QString(), company.email);
    return parts.join(QStringLiteral(" · "));
}

// Shortening comes first and the language's decimal sign last: 12.5 becomes 12.50, then 12,50 in
// Croatian.
QString percentText(double value, AppLanguage language) {
    return displayDecimal(shortNumber(value), language);
}

// The title is added in any case, so a box without a single filled line still appears. Lines are
// tested trimmed but printed as stored.
BlockPtr offerBox(const QString& title, const QStringList& lines, const DocumentStyle& style) {
    BlockList content;
    content.push_back(textBlock(title, style.boxTitleSize, true));
    content.push_back(std::make_unique<Gap>(style.boxTitleGap));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        content.push_back(textBlock(line, style.boxLineSize));
        // The last line gets this space too, so the printed box has 8 + 2 = 10 points under its
        // text against 8 above the title.
        content.push_back(std::make_unique<Gap>(style.boxLineSpace));
    }
    const qreal p = style.boxPadding;
    Box::Style frame{.padding = QMarginsF(p, p, p, p), .border = rules, .radius = style.boxRadius};
    return std::make_unique<Box>(frame, std::make_unique<Column>(std::move(content)));
}

// The label takes the spare width and the amount only its own, which pushes the amount to the
// right edge. `big` changes the two text sizes and nothing else.
BlockPtr totalLine(const Offer& offer, const QString& label, std::optional<Cents> amount, const DocumentStyle& style,
                   AppLanguage language, bool big) {
    std::vector<Row::Child> parts;
    parts.push_back(Row::flexible(textBlock(label, big ? style.bigLabelSize : style.labelSize, true)));
    parts.push_back(Row::natural(
        textBlock(moneyOfCents(offer.currency, amount, language), big ? style.bigAmountSize : style.amountSize, true)));
    // Applied above and below, so two neighbouring printed lines stand 2 + 2 = 4 points apart.
    const qreal space = style.totalSpace;
    return padding(QMarginsF(0, space, 0, space), std::make_unique<Row>(std::move(parts), Row::Cross::Center));
}

BlockPtr mainSection(const Offer& offer, const QImage& logo, const CompanySettings& company, const DocumentStyle& style,
                     AppLanguage language) {
    BlockList parts;
    parts.push_back(titleRow(logo, company, style, language));
    parts.push_back(std::make_unique<Gap>(style.afterTitle));
    parts.push_back(informationStrip(offer, style, language));
    parts.push_back(std::make_unique<Gap>(style.afterStrip));
    parts.push_back(partyBoxes(offer, style, language));
    parts.push_back(std::make_unique<Gap>(style.afterBoxes));
    parts.push_back(itemsTable(offer, company.showUnitPrices, style, language));
    parts.push_back(std::make_unique<Gap>(style.afterTable));
    parts.push_back(totalsBlock(offer, style, language));
    // The gap belongs to the note: a blank note leaves out both. The note goes in as a single
    // entry, so blank lines inside it are kept.
    if (!offer.note.trimmed().isEmpty()) {
        parts.push_back(std::make_unique<Gap>(style.beforeNote));
        parts.push_back(offerBox(text::tr("pdfNote", language), {offer.note}, style));
    }
    // The gap is added only once the code exists, so an offer without one ends with no empty
    // space.
    if (BlockPtr qr = qrBlock(offer, style, language)) {
        parts.push_back(std::make_unique<Gap>(style.beforeQr));
        parts.push_back(std::move(qr));
    }
    return std::make_unique<Column>(std::move(parts),
                                    style.stretchBlocks ? Column::Cross::Stretch : Column::Cross::Start);
}

} // namespace merivo
