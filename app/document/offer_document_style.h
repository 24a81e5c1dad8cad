#pragma once

#include <QMarginsF>

#include <array>

namespace merivo {

// The sizes of the offer's main section. The printed document (points) and its on-screen twin
// (logical pixels) show the same blocks, texts and order; only these sizes and a few details differ.
struct DocumentStyle {
    bool stretchBlocks = false; // every block spans the full width (the screen) or takes what it needs

    qreal logoSize = 70;
    qreal logoGap = 12;
    qreal titleSize = 24;
    bool titleOnOneLine = false; // shrunk to fit one line instead of wrapping
    bool showSlogan = true;      // the "pdfImportant" line under the title
    qreal sloganSize = 9;
    qreal companyLineSize = 9; // address, tax number, phone and e-mail under the company's name
    qreal afterTitle = 10;

    QMarginsF stripPadding{8, 8, 8, 8};
    qreal stripRadius = 0;
    qreal stripSpacing = 14;
    qreal stripRunSpacing = 4;
    qreal stripTextSize = 12;
    qreal afterStrip = 9;

    qreal boxGap = 8;
    qreal boxPadding = 8;
    qreal boxRadius = 5;
    qreal boxTitleSize = 10;
    qreal boxTitleGap = 3;
    qreal boxLineSize = 9;
    qreal boxLineSpace = 2;
    qreal afterBoxes = 9;

    // Column widths of the items table; 0 is the description, which takes what is left.
    std::array<qreal, 6> columns{24, 0, 50, 40, 82, 90};
    // The unit-price column, when the settings ask for it: after the unit, its width taken from the
    // description's.
    qreal unitPriceColumn = 70;
    qreal cellPadding = 4;
    qreal headerTextSize = 8.5;
    qreal cellTextSize = 8.5;
    qreal cellLineHeight = 0; // 0: the font's own
    qreal afterTable = 8;

    qreal totalsWidth = 220;
    qreal totalSpace = 2;
    qreal labelSize = 10;
    qreal amountSize = 10;
    qreal bigLabelSize = 14;
    qreal bigAmountSize = 15;

    qreal beforeNote = 8;
    qreal beforeQr = 8;
    qreal qrSize = 82;
    qreal qrQuietZone = 0;
    qreal qrGap = 2;
    qreal scanTextSize = 7;
};

inline DocumentStyle printedStyle() {
    return {};
}

inline DocumentStyle screenStyle() {
    DocumentStyle s;
    s.stretchBlocks = true;
    s.logoSize = 82;
    s.logoGap = 14;
    s.titleSize = 31;
    s.titleOnOneLine = true;
    s.showSlogan = false;
    s.companyLineSize = 12;
    s.afterTitle = 12;
    s.stripPadding = QMarginsF(11, 9, 11, 9);
    s.stripRadius = 7;
    s.stripSpacing = 16;
    s.stripTextSize = 14;
    s.afterStrip = 12;
    s.boxGap = 10;
    s.boxPadding = 10;
    s.boxRadius = 7;
    s.boxTitleSize = 14;
    s.boxTitleGap = 4;
    s.boxLineSize = 14;
    s.afterBoxes = 12;
    s.columns = {34, 0, 70, 56, 110, 124};
    s.unitPriceColumn = 100;
    s.cellPadding = 5;
    s.headerTextSize = 11;
    s.cellTextSize = 10.5;
    s.cellLineHeight = 1.15;
    s.afterTable = 12;
    s.totalsWidth = 300;
    s.totalSpace = 3;
    s.labelSize = 13;
    s.amountSize = 13;
    s.bigLabelSize = 18;
    s.bigAmountSize = 19;
    s.beforeNote = 12;
    s.beforeQr = 14;
    s.qrSize = 108;
    s.qrQuietZone = 10;
    s.qrGap = 3;
    s.scanTextSize = 10;
    return s;
}

} // namespace merivo
