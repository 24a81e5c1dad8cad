// The offer document as its reader gets it: real PDFs read back with the poppler tools and zbarimg.

#include "core/app_language.h"
#include "core/catalogue.h"
#include "core/errors.h"
#include "core/formatting.h"
#include "core/program_info.h"
#include "offer_document.h"
#include "pdf_tools.h"
#include "support/record_builders.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <future>

using namespace merivo;
using merivo::test::inOrder;
using merivo::test::pdfText;
using merivo::test::qrPayloadOfPage;

namespace {

// The documents below are built in English unless a test names another language.
constexpr AppLanguage english = AppLanguage::en;

// Expected labels come from the catalogue rather than from literals, so rewording a text does not
// break the tests. The default is the fixed English constant, not the interface language: a test
// that changes currentAppLanguage still gets English labels unless it names a language.
QString tr(const char* key, AppLanguage language = english) {
    return text::tr(key, language);
}

// The arguments follow the printed row, with the unit between the two numbers, while the builder
// takes quantity, price and then unit. The type is set afterwards because it is not among the
// arguments handed to the builder.
OfferItem item(const QString& description, const QString& type, double quantity, const QString& unit, double price) {
    OfferItem result = merivo::test::offerItem(description, quantity, price, unit);
    result.type = type;
    return result;
}

// The shared example that most tests start from and then alter. Its rows come to 453.25 + 178.80 +
// 80.00 = 712.05; 10% off is 71.21, which leaves 640.84, and 25% VAT of 160.21 makes 801.05.
// Several tests assert 801.05 as text, so a change to an item, the discount or the VAT rate must
// be carried into them.
Offer sampleOffer() {
    Offer offer;
    offer.number = QStringLiteral("03/05.24");
    offer.date = QStringLiteral("15.05.2024.");
    offer.time = QStringLiteral("10:30");
    offer.place = QStringLiteral("Zagreb");
    offer.type = QStringLiteral("Materijal");
    offer.client = QStringLiteral("Ivan Horvat");
    offer.clientOib = QStringLiteral("12345678901");
    offer.clientAddress = QStringLiteral("Ilica 12");
    offer.clientPhone = QStringLiteral("091 234 5678");
    offer.clientEmail = QStringLiteral("ivan@example.com");
    offer.object = QStringLiteral("Kuća Horvat");
    offer.note = QStringLiteral("Cijene vrijede 30 dana.\nPlaćanje po završetku.");
    offer.discountPercent = 10;
    offer.vatEnabled = true;
    offer.vatPercent = 25;
    offer.items = {
        item(QStringLiteral("Pločice polaganje"), QStringLiteral("Rad / ruke"), 24.5, QStringLiteral("m2"), 18.5),
        item(QStringLiteral("Ljepilo C2TE"), QStringLiteral("Materijal"), 12, QStringLiteral("kom"), 14.9),
        item(QStringLiteral("Odvoz šute"), QStringLiteral("Usluga"), 1, QStringLiteral("tura"), 80)};
    return offer;
}

// A totals line: far right of the page, the label and then the amount at the line's end.
bool hasTotalLine(const QString& text, const QString& label, const QString& amount) {
    // The twenty leading blanks keep table rows out, since those start with their position number
    // at the left. Escaping is needed because labels such as "Discount (10%)" and amounts such as
    // "-100.00 EUR" contain characters with a meaning in patterns. MultilineOption lets ^ and $
    // match at each line instead of at the ends of the whole text.
    const QRegularExpression line(QStringLiteral("^ {20,}") + QRegularExpression::escape(label) + QStringLiteral(" +") +
                                      QRegularExpression::escape(amount) + QStringLiteral("$"),
                                  QRegularExpression::MultilineOption);
    return line.match(text).hasMatch();
}

// Looks for a totals line by its label, whatever the amount, and so serves to show that a line is
// absent. The label must come straight after the leading blanks, so a longer label that merely
// ends in the same word does not count. In "1,000.00 EUR" the pattern takes "1,000", then ".00"
// and the blank before the currency.
bool hasLabelLine(const QString& text, const QString& label) {
    const QRegularExpression line(QStringLiteral("^ {20,}") + QRegularExpression::escape(label) +
                                      QStringLiteral(" +-?[0-9.,]+[.,][0-9]{2} "),
                                  QRegularExpression::MultilineOption);
    return line.match(text).hasMatch();
}

// Fixture for the tests that build documents. Its one task is to undo changes to the global
// interface language, which some tests switch on purpose.
class OfferDocument : public ::testing::Test {
protected:
    // Runs after a failed test too, so a language left behind by an early ASSERT cannot reach the
    // next test in the same process.
    void TearDown() override { currentAppLanguage = AppLanguage::hr; }
};

// Walks through one complete document: page size, fonts, the order of the texts, the row contents,
// the total and the logo. The company settings are left at their defaults, so the title row shows
// the program's own title instead of a company.
TEST_F(OfferDocument, PrintsEveryBlockInOrderOnAnA4PageWithBothFacesEmbedded) {
    const QByteArray pdf = makeOfferPdf(sampleOffer(), CompanySettings{}, english);

    const QString info = test::pdfInfo(pdf);
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    const QString fonts = test::pdfFonts(pdf);
    // The pattern is not anchored at the line start, so a subset prefix before the font name does
    // not matter.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("LiberationSans-Bold .* yes ")).match(fonts).hasMatch())
        << fonts.toStdString();
    // The blank right after the name matters: without it the row of the bold face would also
    // satisfy the check for the regular one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("LiberationSans .* yes ")).match(fonts).hasMatch())
        << fonts.toStdString();

    const QString text = pdfText(pdf);
    // The list runs down the page and, within a line, from left to right. The client and object
    // boxes stand side by side, which is why both headings come before the two names, and the
    // names before the client's address.
    EXPECT_TRUE(inOrder(text, {QStringLiteral("MERIVO"),
                               tr("pdfImportant"),
                               tr("numberLabel") + QStringLiteral(" 03/05.24"),
                               tr("date") + QStringLiteral(": 15.05.2024."),
                               tr("time") + QStringLiteral(": 10:30"),
                               tr("place") + QStringLiteral(": Zagreb"),
                               tr("currency") + QStringLiteral(": EUR"),
                               tr("vat") + QStringLiteral(": 25%"),
                               tr("pdfClient"),
                               tr("pdfObject"),
                               QStringLiteral("Ivan Horvat"),
                               QStringLiteral("Kuća Horvat"),
                               QStringLiteral("Ilica 12"),
                               tr("typeLabel") + QLatin1Char(' ') + tr("material"),
                               tr("oibLabel") + QStringLiteral(": 12345678901"),
                               tr("telLabel") + QStringLiteral(" 091 234 5678"),
                               QStringLiteral("ivan@example.com"),
                               tr("pdfDescription"),
                               tr("pdfQty"),
                               tr("unit"),
                               tr("type"),
                               tr("pdfAmount"),
                               tr("payable"),
                               tr("pdfNote"),
                               QStringLiteral("Cijene vrijede 30 dana."),
                               QStringLiteral("Plaćanje po završetku."),
                               tr("pdfScan")}));

    // Rows: position from 1, two-decimal quantities, display units and types, line amounts.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1 +Pločice polaganje +24\\.50 +m² +") + tr("labor") +
                                       QStringLiteral(" +453.25 EUR$"),
                                   QRegularExpression::MultilineOption)
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    // The stored unit "kom" is printed as "pcs" in English, and 12 × 14.90 gives 178.80.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2 +Ljepilo C2TE +12\\.00 +pcs +") + tr("material") +
                                       QStringLiteral(" +178.80 EUR$"),
                                   QRegularExpression::MultilineOption)
                    .match(text)
                    .hasMatch());
    // A unit and a type without a display form of their own, here "tura" and "Usluga", are printed
    // as they were entered, even in an English document.
    EXPECT_TRUE(text.contains(QStringLiteral("1.00")) && text.contains(QStringLiteral("tura")) &&
                text.contains(QStringLiteral("Usluga")));
    // 640,84 after the discount + 160,21 VAT: the amount payable adds up from the printed figures.
    EXPECT_TRUE(hasTotalLine(text, tr("payable"), QStringLiteral("801.05 EUR"))) << text.toStdString();

    // The logo stays lossless (no JPEG re-encoding of its lettering).
    const QStringList images = test::pdfImages(pdf).split(QLatin1Char('\n')).filter(QStringLiteral(" image "));
    // This has to be an ASSERT: the next line calls first(), which must not be called on an empty
    // list.
    ASSERT_FALSE(images.isEmpty());
    EXPECT_FALSE(images.first().contains(QStringLiteral("jpeg"))) << images.first().toStdString();
}

// A logo as Base64 PNG: its left half `left`, its right half `right`.
QString twoHalvesLogo(QRgb left, QRgb right) {
    // The format is not premultiplied, so a pixel keeps its colour even at alpha 0. The
    // transparency test depends on that: its red has to survive under full transparency in order
    // to show up if the alpha were simply dropped.
    QImage logo(120, 120, QImage::Format_ARGB32);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, x < logo.width() / 2 ? left : right);
    }
    // The picture is encoded in memory and then turned into Base64 text, the form in which the
    // tests hand a logo over in logoData.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Page 1 as pdftoppm draws it, as PNG bytes.
QByteArray firstPagePicture(const QByteArray& pdf) {
    // The folder and both files in it are removed when the function returns, so the picture is
    // read into memory before that.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("document.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    // Closing flushes the written bytes to disk; pdftoppm is a separate process and could
    // otherwise read a truncated document.
    file.close();
    // With -singlefile pdftoppm adds no page number to the output name, so the result can be found
    // as "page.png" however many pages the document has.
    test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                               file.fileName(), folder.filePath(QStringLiteral("page"))});
    QFile picture(folder.filePath(QStringLiteral("page.png")));
    EXPECT_TRUE(picture.open(QIODevice::ReadOnly));
    return picture.readAll();
}

TEST_F(OfferDocument, ATransparentLogoPrintsOnTheWhiteOfThePageAsOnePicture) {
    // Half of the logo fully transparent (over a colour that must not show), half opaque blue.
    CompanySettings transparent;
    // The left half is red at alpha 0. If the alpha were ignored the half would print red, and if
    // it were blended onto black it would print black; both would differ from the white reference
    // built below.
    transparent.logoData = twoHalvesLogo(qRgba(255, 0, 0, 0), qRgba(0, 0, 255, 255));
    CompanySettings onWhite;
    onWhite.logoData = twoHalvesLogo(qRgba(255, 255, 255, 255), qRgba(0, 0, 255, 255));
    const QByteArray pdf = makeOfferPdf(sampleOffer(), transparent, english);

    // Both pages are drawn by the same tool at the same resolution, so equal pages give equal PNG
    // bytes and no tolerance is needed. The two offers are identical and differ in the logo alone.
    EXPECT_EQ(firstPagePicture(pdf), firstPagePicture(makeOfferPdf(sampleOffer(), onWhite, english)));
    // No second picture carries the transparency: the logo's colours are the whole of it.
    const QString images = test::pdfImages(pdf);
    // Confirms that pictures are listed at all; on an empty listing the following check for masks
    // would pass without proving anything.
    EXPECT_TRUE(images.contains(QStringLiteral(" image "))) << images.toStdString();
    EXPECT_FALSE(images.contains(QStringLiteral(" smask ")) || images.contains(QStringLiteral(" mask ")))
        << images.toStdString();
}

// Drives the totals block through the combinations of item types, discount and VAT. Each case
// names lines that must appear with their amounts and labels that must not head an amount line; a
// line named in neither list goes unchecked.
TEST_F(OfferDocument, TotalsBlockShowsExactlyTheLinesItsConditionsCallFor) {
    struct Case {
        const char* name;
        QList<OfferItem> items;
        double discount;
        bool vat;
        double vatPercent;
        QList<std::pair<QString, QString>> lines; // label, amount
        QStringList absent;
    };
    // 10 × 100 gives a round 1,000.00, which makes percentages easy to follow and also covers the
    // thousands separator.
    const OfferItem material1000 =
        item(QStringLiteral("Cement"), QStringLiteral("Materijal"), 10, QStringLiteral("kom"), 100);
    const OfferItem labor = item(QStringLiteral("Zidanje"), QStringLiteral("Rad / ruke"), 2, QStringLiteral("h"), 30);
    // "Usluga" counts neither as material nor as labour. On its own it goes into the subtotal of
    // 50.00 without getting a line of its own kind.
    const OfferItem other = item(QStringLiteral("Prijevoz"), QStringLiteral("Usluga"), 1, QStringLiteral("kom"), 50);
    const QString discount10 = tr("discount") + QStringLiteral(" (10%)");
    // A rate with a fraction is printed with two decimals, 13.5 as "13.50%", while whole rates
    // such as 10 and 25 carry none.
    const QString vat13 = tr("vatAmount") + QStringLiteral(" (13.50%)");
    const QString vat25 = tr("vatAmount") + QStringLiteral(" (25%)");
    // Worked through: material of 1,000.00 and labour of 2 × 30 = 60.00 make a combined line of
    // 1,060.00; 10% off 1,000.00 leaves 900.00; 13.5% VAT on 1,000.00 adds 135.00 and makes
    // 1,135.00 payable. With no items the subtotal and the amount payable are still printed, as
    // 0.00.
    const std::vector<Case> cases{
        {"no items",
         {},
         0,
         false,
         25,
         {{tr("subtotal"), QStringLiteral("0.00 EUR")}, {tr("payable"), QStringLiteral("0.00 EUR")}},
         {tr("material"), tr("labor"), tr("laborMaterial"), tr("discount"), tr("vatAmount")}},
        {"no items, VAT on", {}, 0, true, 25, {{vat25, QStringLiteral("0.00 EUR")}}, {tr("material")}},
        {"only other types",
         {other},
         0,
         false,
         25,
         {{tr("subtotal"), QStringLiteral("50.00 EUR")}},
         {tr("material"), tr("labor"), tr("laborMaterial")}},
        {"only material",
         {material1000},
         0,
         false,
         25,
         {{tr("material"), QStringLiteral("1,000.00 EUR")}},
         {tr("labor"), tr("laborMaterial")}},
        {"material and labour",
         {material1000, labor},
         0,
         false,
         25,
         {{tr("material"), QStringLiteral("1,000.00 EUR")},
          {tr("labor"), QStringLiteral("60.00 EUR")},
          {tr("laborMaterial"), QStringLiteral("1,060.00 EUR")}},
         {}},
        {"discount 10 on 1000",
         {material1000},
         10,
         false,
         25,
         {{discount10, QStringLiteral("-100.00 EUR")},
          {tr("subtotal"), QStringLiteral("900.00 EUR")},
          {tr("payable"), QStringLiteral("900.00 EUR")}},
         {tr("vatAmount")}},
        {"VAT 13.5",
         {material1000},
         0,
         true,
         13.5,
         {{vat13, QStringLiteral("135.00 EUR")}, {tr("payable"), QStringLiteral("1,135.00 EUR")}},
         {tr("discount")}},
    };
    for (const Case& c : cases) {
        // Names the case in the output of a failure, which would otherwise show no more than the
        // loop's line number.
        SCOPED_TRACE(c.name);
        Offer offer;
        offer.number = QStringLiteral("1/1");
        offer.items = c.items;
        offer.discountPercent = c.discount;
        offer.vatEnabled = c.vat;
        offer.vatPercent = c.vatPercent;
        const QString text = pdfText(makeOfferPdf(offer, CompanySettings{}, english));
        for (const auto& [label, amount] : c.lines)
            EXPECT_TRUE(hasTotalLine(text, label, amount)) << label.toStdString() << " " << amount.toStdString() << "\n"
                                                           << text.toStdString();
        for (const QString& label : c.absent)
            EXPECT_FALSE(hasLabelLine(text, label)) << label.toStdString();
        // The strip names the VAT rate only when VAT is on.
        EXPECT_EQ(text.contains(tr("vat") + QStringLiteral(": ")), c.vat);
    }
}

// The horizontal rules a reader sees in the totals column between the last item's text and the
// amount payable, the table's bottom edge among them: runs of dark pixels down one column of
// pixels that crosses no text there.
int rulesAboveThePayableLine(const QByteArray& pdf, const QString& lastItem) {
    // The word boxes are in points measured from the top of the page, so a greater value lies
    // further down. The item is looked up as a single word, hence the descriptions passed in must
    // not contain a blank.
    const std::vector<test::PlacedWord> words = test::pdfWords(pdf, 1);
    // -1 stands for "not found". For the item the last occurrence counts, for the label the first
    // one, which the to < 0 condition ensures.
    qreal from = -1;
    qreal to = -1;
    for (const test::PlacedWord& word : words) {
        if (word.text == lastItem)
            from = word.box.bottom();
        if (word.text == tr("payable").split(QLatin1Char(' ')).first() && to < 0)
            to = word.box.top();
    }
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the ASSERT
    // macros.
    EXPECT_GT(from, 0);
    EXPECT_GT(to, from);
    constexpr int dpi = 144;
    const QImage page = test::pdfPageImage(pdf, 1, dpi);
    // 455 points at 144 dpi is pixel column 910, as each point is two pixels wide. If the columns
    // of the totals block are moved, this position must move with them, or letters crossing it
    // would be counted as rules.
    const int x = 455 * dpi / 72; // right of the totals' labels, left of their amounts
    int rules = 0;
    bool inRule = false;
    for (int y = int(from * dpi / 72); y < int(to * dpi / 72); ++y) {
        // The threshold is close to white so that light grey rules count as well as black ones.
        const bool dark = qGray(page.pixel(x, y)) < 220;
        // Only the change from light to dark is counted, so a rule several pixel rows thick adds
        // one, not one for each row.
        rules += dark && !inRule ? 1 : 0;
        inRule = dark;
    }
    return rules;
}

// Checks the number of rules for three shapes of the totals block. Besides the table's bottom edge
// there is one rule for a lone row of another type, two for a material row, and three for material
// and labour with a discount.
TEST_F(OfferDocument, TotalsRulesStandOnlyBetweenLinesOfFigures) {
    const OfferItem material =
        item(QStringLiteral("Cement"), QStringLiteral("Materijal"), 10, QStringLiteral("kom"), 100);
    const OfferItem labor = item(QStringLiteral("Zidanje"), QStringLiteral("Rad / ruke"), 2, QStringLiteral("h"), 30);
    const OfferItem other = item(QStringLiteral("Prijevoz"), QStringLiteral("Usluga"), 1, QStringLiteral("kom"), 50);
    const struct {
        const char* name;
        QList<OfferItem> items;
        double discount;
        int rules; // the table's bottom edge included
    } cases[] = {
        // Once the table's edge and two rules stood under a lone row: three lines in a row.
        {"one row of another type, no discount", {other}, 0, 2},
        {"material, no discount", {material}, 0, 3},
        {"material and labour with a discount", {material, labor}, 10, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Offer offer;
        offer.number = QStringLiteral("1/1");
        offer.items = c.items;
        offer.discountPercent = c.discount;
        const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, english);
        // The last item's description tells the helper where to start, and each description used
        // here is a single word, as the helper requires.
        EXPECT_EQ(rulesAboveThePayableLine(pdf, c.items.last().description), c.rules);
    }
}

TEST_F(OfferDocument, PrintedFiguresAddUpToTheCent) {
    // Rounded on its own from unrounded doubles, the discount printed as 103,00 between 686,70 and
    // 583,69: the figures a client adds up by hand disagreed by a cent.
    Offer offer;
    // The third row is the one that matters: 0.75 × 142.74 = 107.055 is printed as 107.06. Summing
    // the printed rows gives 686.70, whereas the unrounded sum is 686.695.
    offer.number = QStringLiteral("5/24");
    offer.items = {item(QStringLiteral("Pločice"), QStringLiteral("Materijal"), 2, QStringLiteral("m2"), 178.20),
                   item(QStringLiteral("Ljepilo"), QStringLiteral("Materijal"), 2, QStringLiteral("kom"), 111.62),
                   item(QStringLiteral("Fugiranje"), QStringLiteral("Materijal"), 0.75, QStringLiteral("h"), 142.74)};
    offer.discountPercent = 15;
    offer.vatEnabled = true;
    offer.vatPercent = 25;
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, english);
    const QString text = pdfText(pdf);
    for (const char* amount : {"356.40 EUR", "223.24 EUR", "107.06 EUR"})
        EXPECT_TRUE(text.contains(QLatin1String(amount))) << amount;
    // Each figure is worked out from those printed above it: 15% of 686.70 is 103.005, printed as
    // 103.01; 686.70 − 103.01 = 583.69; 25% of that is 145.9225, printed as 145.92; and 583.69 +
    // 145.92 = 729.61. From the unrounded sum the discount would have been 103.004, printed as
    // 103.00, a cent off.
    EXPECT_TRUE(hasTotalLine(text, tr("material"), QStringLiteral("686.70 EUR"))) << text.toStdString();
    EXPECT_TRUE(hasTotalLine(text, tr("discount") + QStringLiteral(" (15%)"), QStringLiteral("-103.01 EUR")));
    EXPECT_TRUE(hasTotalLine(text, tr("subtotal"), QStringLiteral("583.69 EUR")));
    EXPECT_TRUE(hasTotalLine(text, tr("vatAmount") + QStringLiteral(" (25%)"), QStringLiteral("145.92 EUR")));
    EXPECT_TRUE(hasTotalLine(text, tr("payable"), QStringLiteral("729.61 EUR")));
    // The QR code has to carry the same rounded amount that is printed, not one calculated
    // separately.
    EXPECT_TRUE(test::qrPayloadOfFirstPage(pdf).endsWith(QStringLiteral("|729.61|EUR")));

    // Amounts too large to count say so; nothing prints Infinity or NaN.
    offer.items = {item(QStringLiteral("Golemo"), QStringLiteral("Materijal"), 1e12, QStringLiteral("kom"), 1e12)};
    const QString huge = pdfText(makeOfferPdf(offer, CompanySettings{}, english));
    EXPECT_TRUE(hasTotalLine(huge, tr("payable"), tr("amountTooLarge"))) << huge.toStdString();
    EXPECT_FALSE(huge.contains(QStringLiteral("Infinity")) || huge.contains(QStringLiteral("NaN")));
    // In the QR payload the amount field is left empty between its separators, so the number of
    // fields stays the same and no text stands where a reader expects a number.
    EXPECT_TRUE(qrData(offer).endsWith(QStringLiteral("||EUR")));
}

namespace {

// The blanks around the name are deliberate, since the title row is expected to show it trimmed.
// The note is filled in so that a test can prove it does not reach the document.
CompanySettings horvatGradnja() {
    CompanySettings company;
    company.name = QStringLiteral("  Horvat gradnja d.o.o. ");
    company.address = QStringLiteral("Vukovarska 5, Split");
    company.oib = QStringLiteral("12345678903");
    company.phone = QStringLiteral("01 234 5678");
    company.email = QStringLiteral("ured@horvat.hr");
    company.note = QStringLiteral("Interna napomena");
    return company;
}

// The on-screen twin painted onto a PDF page of its own size, so poppler reads it like the document.
QString previewText(const Offer& offer, const CompanySettings& company, AppLanguage language = english) {
    // The preview is a block to be laid out, not a PDF, so it is measured and painted here by
    // hand. The width is the fixed sheet width and the height is whatever the content needs, which
    // puts everything on a single page.
    const layout::BlockPtr sheet = buildPreviewDocument(offer, company, language);
    const QSizeF size(previewSheetWidth, sheet->measure(previewSheetWidth).height());
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Size in points and no margins, so the sheet covers the page exactly and nothing is shifted
    // or cut off at an edge.
    writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    // At 72 dpi one painter unit equals one point, which matches the units of the page size set
    // above.
    writer.setResolution(72);
    QPainter painter(&writer);
    sheet->paint(painter, QRectF(QPointF(0, 0), size));
    // Ending the painter completes the PDF in the buffer. Reading the bytes before this call would
    // hand poppler an unfinished document.
    painter.end();
    return pdfText(pdf);
}

} // namespace

TEST_F(OfferDocument, TitleRowNamesTheCompanyTheOfferIsFrom) {
    for (AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(languageCode(language).toStdString());
        // The details follow a fixed order: address, tax number, phone, e-mail, joined by " · ".
        // The labels for tax number and phone depend on the language, the values do not.
        const QString line = QStringLiteral("Vukovarska 5, Split · ") + tr("oibLabel", language) +
                             QStringLiteral(": 12345678903 · ") + tr("telLabel", language) +
                             QStringLiteral(" 01 234 5678 · ured@horvat.hr");
        // The same expectations run against the PDF and the on-screen preview, so the two cannot
        // drift apart in the title row unnoticed.
        for (const QString& text : {pdfText(makeOfferPdf(sampleOffer(), horvatGradnja(), language)),
                                    previewText(sampleOffer(), horvatGradnja(), language)}) {
            EXPECT_TRUE(inOrder(text, {QStringLiteral("Horvat gradnja d.o.o."), line, tr("numberLabel", language)}))
                << text.toStdString();
            // The program's name may not appear as text anywhere. The QR payload also begins with
            // MERIVO, but it is drawn as a pattern and so is not part of the extracted text.
            EXPECT_FALSE(text.contains(QStringLiteral("MERIVO")));
            EXPECT_FALSE(text.contains(tr("pdfImportant", language)));
            EXPECT_FALSE(text.contains(QStringLiteral("Interna napomena")));
        }
    }

    // Blank details are left out with their labels; a blank name keeps the program's own title.
    CompanySettings partly = horvatGradnja();
    // One detail is made of blanks and the other is empty, and both must be treated alike. Address
    // and e-mail then become neighbours with a single separator between them.
    partly.oib = QStringLiteral("   ");
    partly.phone.clear();
    Offer withoutClientTaxNumber = sampleOffer(); // the client's box names its tax number alike
    withoutClientTaxNumber.clientOib.clear();
    const QString text = pdfText(makeOfferPdf(withoutClientTaxNumber, partly, english));
    EXPECT_TRUE(text.contains(QStringLiteral("Vukovarska 5, Split · ured@horvat.hr"))) << text.toStdString();
    EXPECT_FALSE(text.contains(tr("oibLabel") + QLatin1Char(':')));

    CompanySettings unnamed = horvatGradnja();
    // The name decides the whole row: when it is blank the other details are dropped as well,
    // although the address, tax number and phone are filled in.
    unnamed.name = QStringLiteral("  ");
    const QString plain = pdfText(makeOfferPdf(sampleOffer(), unnamed, english));
    EXPECT_TRUE(inOrder(plain, {QStringLiteral("MERIVO"), tr("pdfImportant"), tr("numberLabel")}));
    EXPECT_FALSE(plain.contains(QStringLiteral("Vukovarska 5")));
}

// An almost empty offer: number, client and a place made of blanks. Labels must vanish along with
// their values instead of standing there with nothing after them.
TEST_F(OfferDocument, StripLeavesOutABlankPlaceAndBoxesDropEmptyLines) {
    Offer offer;
    offer.number = QStringLiteral("7/24");
    offer.place = QStringLiteral("   ");
    offer.client = QStringLiteral("Ana");
    const QString text = pdfText(makeOfferPdf(offer, CompanySettings{}, english));
    EXPECT_FALSE(text.contains(tr("place") + QStringLiteral(":")));
    EXPECT_FALSE(text.contains(QStringLiteral("OIB:")));
    EXPECT_FALSE(text.contains(tr("telLabel")));
    EXPECT_FALSE(text.contains(tr("typeLabel")));
    EXPECT_FALSE(text.contains(tr("pdfNote")));
    // The headings of both boxes remain, even though the object has no text at all.
    EXPECT_TRUE(inOrder(text, {tr("pdfClient"), tr("pdfObject"), QStringLiteral("Ana")}));
}

TEST_F(OfferDocument, TextsAreInTheLanguageItIsBuiltInWhateverTheInterfaceShows) {
    // Quantities, rates and amounts take the language's decimal sign.
    const std::pair<AppLanguage, const char*> decimalSigns[] = {{AppLanguage::hr, ","},
                                                                {AppLanguage::en, "."},
                                                                {AppLanguage::de, ","},
                                                                {AppLanguage::it, ","},
                                                                {AppLanguage::sl, ","}};
    // The fractions 7.5 and 13.5 are chosen because the sample's whole rates are printed without
    // decimals and would not show the language's decimal sign.
    Offer offer = sampleOffer();
    offer.discountPercent = 7.5;
    offer.vatPercent = 13.5;
    for (const auto& [language, sign] : decimalSigns) {
        // The interface shows some other language meanwhile.
        currentAppLanguage = allAppLanguages[(languageIndex(language) + 1) % allAppLanguages.size()];
        SCOPED_TRACE(languageCode(language).toStdString());
        const QString text = pdfText(makeOfferPdf(offer, CompanySettings{}, language));
        EXPECT_TRUE(inOrder(text, {tr("pdfImportant", language), tr("pdfClient", language),
                                   tr("pdfDescription", language), displayUnit(QStringLiteral("kom"), language),
                                   tr("material", language), tr("subtotal", language), tr("payable", language),
                                   tr("pdfNote", language), tr("pdfScan", language)}))
            << text.toStdString();
        // Holds whichever sign the language uses, a comma in four of the five.
        const QString point = QString::fromUtf8(sign);
        // Numbers from the strip, the table and the totals are all checked, since each of these
        // places formats its own: 24.5 as a quantity, 453.25 as an amount, 7.5 and 13.5 as rates.
        EXPECT_TRUE(
            inOrder(text, {tr("vat", language) + QStringLiteral(": 13") + point + QStringLiteral("50%"),
                           QStringLiteral("Pločice polaganje"), QStringLiteral("24") + point + QStringLiteral("50"),
                           QStringLiteral("453") + point + QStringLiteral("25 EUR"), QStringLiteral("Ljepilo C2TE"),
                           QStringLiteral("12") + point + QStringLiteral("00"),
                           tr("discount", language) + QStringLiteral(" (7") + point + QStringLiteral("50%)"),
                           tr("vatAmount", language) + QStringLiteral(" (13") + point + QStringLiteral("50%)")}))
            << text.toStdString();
    }
}

TEST_F(OfferDocument, QrCodeCarriesTheOfferPayload) {
    const Offer offer = sampleOffer();
    // The payload is spelled out literally to pin its format: the field order, the separator and
    // an amount with a decimal point. qrData takes no language, so its fixed words do not vary
    // with the document's.
    EXPECT_EQ(qrData(offer),
              QStringLiteral("MERIVO|PONUDA|03/05.24|15.05.2024.|10:30|Ivan Horvat|Kuća Horvat|801.05|EUR"));
    // Reads the code back from the finished page, which covers its drawing as well as its content:
    // a code too small or too faint to scan would fail here.
    EXPECT_EQ(test::qrPayloadOfFirstPage(makeOfferPdf(offer, CompanySettings{}, english)), qrData(offer));
}

// The items table's header row as pdftotext lays it out: its six texts on one line.
QRegularExpression headerLine(AppLanguage language) {
    // The blanks between cells may vary in number, but the pattern is anchored at both ends, so a
    // header row with an extra column does not match. The unit price test builds its own pattern
    // for that reason.
    QStringList cells{QStringLiteral("#")};
    for (const char* key : {"pdfDescription", "pdfQty", "unit", "type", "pdfAmount"})
        cells << QRegularExpression::escape(tr(key, language));
    return QRegularExpression(QStringLiteral("^ *") + cells.join(QStringLiteral(" +")) + QStringLiteral(" *$"),
                              QRegularExpression::MultilineOption);
}

TEST_F(OfferDocument, ALongTableRepeatsItsHeaderAndEveryPageIsNumberedInEveryLanguage) {
    Offer offer;
    offer.number = QStringLiteral("9/24");
    // Seventy rows are meant to overflow one page. The running number in the description makes a
    // lost, repeated or misplaced row visible.
    for (int i = 1; i <= 70; ++i)
        offer.items << item(QStringLiteral("Stavka %1").arg(i), QStringLiteral("Materijal"), 1, QStringLiteral("kom"),
                            i);
    for (AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(languageCode(language).toStdString());
        const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, language);
        const int pages = test::pdfPageCount(pdf);
        // With a single page there would be no repeated header to look at and no page number to
        // expect, so going on would prove nothing.
        ASSERT_GE(pages, 2);
        QString all;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const QString text = pdfText(pdf, page, page);
            // Every page the table is on begins it with the header row, above its first row there.
            const qsizetype firstRow = text.indexOf(QStringLiteral("Stavka "));
            // indexOf gives -1 on a page without rows, for instance one holding just the totals.
            // Such a page needs no header.
            if (firstRow >= 0) {
                const QRegularExpressionMatch header = headerLine(language).match(text);
                ASSERT_TRUE(header.hasMatch()) << text.toStdString();
                EXPECT_LT(header.capturedStart(), firstRow);
                EXPECT_EQ(text.count(headerLine(language)), 1);
            }
            // The page number is the page's last text, the same in every language.
            const QString number = QStringLiteral("%1 / %2").arg(page).arg(pages);
            // The raw extraction gives the texts in the order they were drawn instead of
            // rebuilding the layout, so the page number can be checked as the last one. The line
            // break in front of it requires the number to stand on a line of its own.
            const QString raw = test::pdfRawText(pdf, page);
            EXPECT_TRUE(raw.trimmed().endsWith(QLatin1Char('\n') + number)) << raw.toStdString();
            all += text;
        }
        // Every row is printed whole exactly once, in order across the breaks.
        QStringList rows;
        // The blank after the number keeps "Stavka 7 " from being found inside "Stavka 70".
        for (int i = 1; i <= 70; ++i)
            rows << QStringLiteral("Stavka %1 ").arg(i);
        EXPECT_TRUE(inOrder(all, rows));
        EXPECT_EQ(all.count(QStringLiteral("Stavka 70 ")), 1);
        // Totals and scan caption come after the last row, so neither may slip in between rows at
        // a page break.
        EXPECT_TRUE(inOrder(all, {QStringLiteral("Stavka 70 "), tr("payable", language), tr("pdfScan", language)}));
    }
}

TEST_F(OfferDocument, PageNumbersStandSmallAndGreyInTheFootMargin) {
    Offer offer;
    for (int i = 1; i <= 70; ++i)
        offer.items << item(QStringLiteral("Stavka %1").arg(i), QStringLiteral("Materijal"), 1, QStringLiteral("kom"),
                            i);
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, english);
    const int pages = test::pdfPageCount(pdf);
    // The checks below look at page 2, which must therefore exist.
    ASSERT_GE(pages, 2);
    const QString number = QStringLiteral("2 / %1").arg(pages);
    const std::vector<test::PlacedWord> words = test::pdfWords(pdf, 2);
    QRectF box;
    // A number such as "2 / 3" comes back as three separate words, so their boxes are joined
    // before the centre is measured. Words count when they start within the lowest 26 points of an
    // A4 page, 841.89 points high. The empty starting box does not distort the union.
    for (const test::PlacedWord& word : words) {
        if (word.box.top() > 841.89 - 26)
            box = box.united(word.box);
    }
    ASSERT_FALSE(box.isEmpty()) << "nothing in the foot margin";
    // Half of the A4 width of 595.28 points is 297.64; the tolerance of 1.5 points allows for
    // rounding in the word boxes.
    EXPECT_NEAR(box.center().x(), 595.28 / 2, 1.5);
    EXPECT_LT(box.height(), 10); // 8 pt type: the line of a 12 pt or 10 pt text is taller
    // Grey: at 4 px per point, the darkest pixel of the foot is the grey itself, not black.
    const QImage page = test::pdfPageImage(pdf, 2, 288);
    // Cuts the lowest 26 points out of the picture. At 4 pixels per point that is a strip of about
    // 104 pixel rows, and the share of the page height is used so that the calculation holds for
    // any resolution.
    const QImage foot =
        page.copy(QRect(0, int(page.height() * (1 - 26 / 841.89)), page.width(), int(page.height() * 26 / 841.89)));
    int darkest = 255;
    for (int y = 0; y < foot.height(); ++y) {
        for (int x = 0; x < foot.width(); ++x)
            darkest = std::min(darkest, qGray(foot.pixel(x, y)));
    }
    // The lower limit rules out black type. The upper one rules out an empty strip, which would
    // leave the value at 255, and a grey too pale to read.
    EXPECT_GT(darkest, 80);
    EXPECT_LT(darkest, 160);
    // A one-page document has no page number.
    const QByteArray onePage = makeOfferPdf(sampleOffer(), CompanySettings{}, english);
    EXPECT_FALSE(test::pdfRawText(onePage, 1).contains(QStringLiteral("1 / 1")));
}

TEST_F(OfferDocument, ARowTallerThanAPageGoesOnUnderTheRepeatedHeader) {
    Offer offer;
    QStringList lines;
    for (int i = 1; i <= 140; ++i)
        lines << QStringLiteral("Redak %1").arg(i);
    // A short row comes first, so the tall one starts below other content and not at the top of
    // the table. Its 140 lines belong to one cell, so the break has to fall inside a row.
    offer.items << item(QStringLiteral("Kratka"), QStringLiteral("Materijal"), 1, QStringLiteral("kom"), 1)
                << item(lines.join(QLatin1Char('\n')), QStringLiteral("Materijal"), 1, QStringLiteral("kom"), 1);
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, english);
    const int pages = test::pdfPageCount(pdf);
    ASSERT_GE(pages, 2);
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page, page);
        const qsizetype firstLine = text.indexOf(QStringLiteral("Redak "));
        // A page without any of these lines, such as one with the totals alone, is not expected to
        // have a header.
        if (firstLine >= 0) {
            const QRegularExpressionMatch header = headerLine(english).match(text);
            ASSERT_TRUE(header.hasMatch()) << "page " << page;
            EXPECT_LT(header.capturedStart(), firstLine) << "page " << page;
        }
        all += text;
    }
    // The lines must follow one another in order across the page breaks, so none may be lost where
    // the row is split.
    EXPECT_TRUE(inOrder(all, lines));
}

// The left edge of the first word `word` on page 1.
qreal leftOf(const QByteArray& pdf, const QString& word) {
    // Compares whole words, so the text passed in must be a single word on the page. When it is
    // not found, the failure is recorded here and -1 is returned, since the function has to return
    // some value.
    for (const test::PlacedWord& placed : test::pdfWords(pdf, 1)) {
        if (placed.text == word)
            return placed.box.left();
    }
    ADD_FAILURE() << "no word " << word.toStdString();
    return -1;
}

TEST_F(OfferDocument, UnitPriceColumnStandsBetweenUnitAndTypeWhenTheSettingsAskForIt) {
    CompanySettings company;
    // Built with the default settings, where the column is off, as the reference for the positions
    // compared at the end.
    const QByteArray without = makeOfferPdf(sampleOffer(), company, english);
    company.showUnitPrices = true;
    for (AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(languageCode(language).toStdString());
        const QString text = pdfText(makeOfferPdf(sampleOffer(), company, language));
        // Seven headings with the unit price in fifth place. The pattern is put together from the
        // catalogue for each language, so one check covers them all.
        const QString header = QStringLiteral("^ *# +") + QRegularExpression::escape(tr("pdfDescription", language)) +
                               QStringLiteral(" +") + QRegularExpression::escape(tr("pdfQty", language)) +
                               QStringLiteral(" +") + QRegularExpression::escape(tr("unit", language)) +
                               QStringLiteral(" +") + QRegularExpression::escape(tr("pdfUnitPrice", language)) +
                               QStringLiteral(" +") + QRegularExpression::escape(tr("type", language)) +
                               QStringLiteral(" +") + QRegularExpression::escape(tr("pdfAmount", language)) +
                               QStringLiteral(" *$");
        EXPECT_TRUE(QRegularExpression(header, QRegularExpression::MultilineOption).match(text).hasMatch())
            << text.toStdString();
        // Amounts and quantities go through the program's own formatting, so the expected cells
        // take on each language's decimal sign.
        auto eur = [language](double amount) { return money(QStringLiteral("EUR"), amount, language); };
        auto quantity = [language](const char* value) { return displayDecimal(QString::fromLatin1(value), language); };
        // Each row has the unit price before the type and the line amount last. For the third row
        // both amounts are 80.00, because the quantity is 1, so it shows that neither cell is left
        // out when they are equal.
        const QStringList rows[] = {{QStringLiteral("Pločice polaganje"), quantity("24.50"), QStringLiteral("m²"),
                                     eur(18.5), tr("labor", language), eur(453.25)},
                                    {QStringLiteral("Ljepilo C2TE"), quantity("12.00"),
                                     displayUnit(QStringLiteral("kom"), language), eur(14.9), tr("material", language),
                                     eur(178.8)},
                                    {QStringLiteral("Odvoz šute"), quantity("1.00"), QStringLiteral("tura"), eur(80),
                                     QStringLiteral("Usluga"), eur(80)}};
        for (const QStringList& row : rows) {
            QStringList cells;
            for (const QString& cell : row)
                cells << QRegularExpression::escape(cell);
            // Not anchored at the line start, because the position number stands in front of the
            // description.
            const QRegularExpression line(cells.join(QStringLiteral(" +")));
            EXPECT_TRUE(line.match(text).hasMatch()) << row.join(QLatin1Char('|')).toStdString();
        }
    }
    // The description gives up the width; the columns right of the new one stay where they were.
    const QByteArray with = makeOfferPdf(sampleOffer(), company, english);
    // The quantity column moves left by 70 points, the width the new column takes, while the
    // amount column stays in place within half a point.
    EXPECT_NEAR(leftOf(with, tr("pdfQty")), leftOf(without, tr("pdfQty")) - 70, 0.5);
    EXPECT_NEAR(leftOf(with, tr("pdfAmount")), leftOf(without, tr("pdfAmount")), 0.5);
    EXPECT_FALSE(pdfText(without).contains(tr("pdfUnitPrice")));
}

// The text of the first rdf:li under the XMP element `name` (dc:title, dc:creator ...).
QString xmpValue(const QString& xmp, const QString& name) {
    // XMP is XML, so it is read with a parser. Escaped characters such as & and < come back as
    // they were entered and can be compared directly with the offer's fields.
    QXmlStreamReader xml(xmp);
    bool inside = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == name) {
            // This element holds its text directly, whereas the others wrap theirs in a list, so
            // waiting for a list entry would miss it.
            if (name == QStringLiteral("xmp:CreatorTool"))
                return xml.readElementText();
            inside = true;
        } else if (inside && xml.isStartElement() && xml.name() == QStringLiteral("li")) {
            return xml.readElementText();
        }
    }
    // Reached when nothing was found. Malformed XML is reported as a failure of its own, so that
    // it is not mistaken for a field that is simply absent.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return {};
}

// Reads one "Field: value" line of pdfinfo's output and gives an empty string when there is none.
// The field name goes into the pattern unescaped, so it must be free of special characters.
QString infoField(const QString& info, const QString& field) {
    const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(": +(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1);
}

TEST_F(OfferDocument, MetadataNameTheOfferTheCompanyTheClientAndTheProgram) {
    Offer offer = sampleOffer();
    offer.number = QStringLiteral("01/12.26");
    // The characters &, < and > would break the XMP if they were written unescaped. The comparison
    // below expects them back unchanged.
    offer.client = QStringLiteral("Ana & Ivo <Horvat>");
    CompanySettings company;
    company.name = QStringLiteral("Gradnja Horvat d.o.o.");
    const struct {
        AppLanguage language;
        QString title;
    } cases[] = {{AppLanguage::hr, QStringLiteral("Ponuda 01/12.26")},
                 {AppLanguage::en, QStringLiteral("Offer 01/12.26")},
                 {AppLanguage::de, QStringLiteral("Angebot 01/12.26")}};
    for (const auto& c : cases) {
        const QByteArray pdf = makeOfferPdf(offer, company, c.language);
        const QString info = test::pdfInfo(pdf);
        // Title and program are stored twice in a PDF, in the document information and in the XMP.
        // Both places are checked because readers differ in which of them they show.
        EXPECT_EQ(infoField(info, QStringLiteral("Title")), c.title);
        EXPECT_EQ(infoField(info, QStringLiteral("Creator")), QStringLiteral("Merivo ") + programVersion());
        const QString xmp = test::pdfXmp(pdf);
        EXPECT_EQ(xmpValue(xmp, QStringLiteral("dc:title")), c.title);
        EXPECT_EQ(xmpValue(xmp, QStringLiteral("dc:creator")), company.name);
        EXPECT_EQ(xmpValue(xmp, QStringLiteral("dc:description")), offer.client);
        EXPECT_EQ(xmpValue(xmp, QStringLiteral("xmp:CreatorTool")), QStringLiteral("Merivo ") + programVersion());
    }
    // Without this, an empty version would turn the expected creator into a bare "Merivo " and the
    // comparisons above would say nothing about the version.
    EXPECT_FALSE(programVersion().isEmpty());
    // Without a company name the document names no author rather than an empty one.
    const QString xmp = test::pdfXmp(makeOfferPdf(offer, CompanySettings{}, english));
    EXPECT_FALSE(xmp.contains(QStringLiteral("dc:creator"))) << xmp.toStdString();
    EXPECT_EQ(xmpValue(xmp, QStringLiteral("dc:title")), QStringLiteral("Offer 01/12.26"));
}

TEST_F(OfferDocument, ANoteLongerThanAPageGoesOnOverTheNextPage) {
    Offer offer = sampleOffer();
    QStringList terms;
    // The full stop after the number ends each term, so "Uvjet 1." is not found inside "Uvjet
    // 10.".
    for (int i = 1; i <= 120; ++i)
        terms << QStringLiteral("Uvjet %1.").arg(i);
    offer.note = terms.join(QLatin1Char('\n'));
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, english);
    const int pages = test::pdfPageCount(pdf);
    ASSERT_GE(pages, 2);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(inOrder(text, QStringList{tr("pdfNote")} << terms << tr("pdfScan")));
    // Unlike the table's header row, the heading of the note is not repeated on the pages it runs
    // on to.
    EXPECT_EQ(text.count(tr("pdfNote")), 1);
}

TEST_F(OfferDocument, PhotosStartANewPageAndMissingOnesPrintThePlaceholder) {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("rad_1.jpg"));
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(photo, "JPEG"));

    Offer offer = sampleOffer();
    // The same offer without photos fits on one page, so the second page counted below is due to
    // the photos.
    EXPECT_EQ(test::pdfPageCount(makeOfferPdf(offer, CompanySettings{}, english)), 1);

    // The second path is never created. A photo whose file is gone must not stop the document: a
    // placeholder takes its place.
    offer.previousWorks = {photo, folder.filePath(QStringLiteral("moved_away.jpg"))};
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, english);
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
    EXPECT_FALSE(pdfText(pdf, 1, 1).contains(tr("pdfPrevious")));
    const QString photoPage = pdfText(pdf, 2, 2);
    EXPECT_TRUE(inOrder(photoPage,
                        {tr("pdfPrevious"), tr("offerLabel") + QStringLiteral(" 03/05.24"), tr("imageUnavailable")}));
    const QString images = test::pdfImages(pdf);
    // Looks for a row of the listing that belongs to page 2 and is stored as JPEG. Photos may be
    // compressed that way, unlike the logo, which has to stay lossless.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n +2 +\\d+ +image .* jpeg ")).match(images).hasMatch())
        << images.toStdString();
}

TEST_F(OfferDocument, BuildsOnWorkerThreadsWhileTheScreenLaysOutItsTwin) {
    // The preview builds the PDF on a worker thread while the screen paints its own document, and
    // the user may switch the interface's language meanwhile: the PDF stays in the language it was
    // asked in.
    const Offer offer = sampleOffer();
    std::vector<std::future<QByteArray>> builds;
    builds.reserve(3);
    // launch::async forces a thread of its own; without it the work could be deferred until get()
    // and then run on this thread. The offer is captured by reference, which holds because it is
    // const here and declared before the futures, so it outlives them.
    for (int i = 0; i < 3; ++i)
        builds.push_back(std::async(std::launch::async,
                                    [&offer] { return makeOfferPdf(offer, CompanySettings{}, AppLanguage::de); }));
    for (int i = 0; i < 20; ++i) {
        // Goes through the languages again and again while the builds may still be running. A
        // build that read the global language instead of its argument could then pick up foreign
        // labels.
        currentAppLanguage = allAppLanguages[std::size_t(i) % allAppLanguages.size()];
        const layout::BlockPtr sheet = buildPreviewDocument(offer, CompanySettings{}, currentAppLanguage);
        QImage canvas(400, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.scale(0.5, 0.5);
        // Measures and paints a fresh sheet in every round, so layout work happens on this thread
        // at the same time as on the workers.
        sheet->paint(painter, QRectF(QPointF(0, 0), sheet->measure(previewSheetWidth)));
    }
    for (std::future<QByteArray>& build : builds) {
        // get() waits for the build and passes on an exception thrown in the worker, so a failed
        // build fails the test as well.
        const QString text = pdfText(build.get());
        // The comma in the amount is the German decimal sign, which shows that the numbers too
        // kept the language that was asked for.
        EXPECT_TRUE(text.contains(QStringLiteral("801,05 EUR")));
        EXPECT_TRUE(inOrder(text, {tr("pdfClient", AppLanguage::de), tr("payable", AppLanguage::de)}));
    }
}

// Numbered words ("d00001 d00002 …") making a text of about `length` characters.
QStringList numberedWords(char prefix, int length) {
    // Each word takes seven characters: the prefix, five digits and the blank that joins it to the
    // next. A length of 10000 thus gives 1429 words, as 1428 × 7 = 9996 is still short of it. The
    // fixed width makes each word unique, and none is part of another.
    QStringList words;
    for (int i = 1; words.size() * 7 < length; ++i)
        words << QLatin1Char(prefix) + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    return words;
}

QStringList wordsOf(const QString& text, char prefix) {
    QStringList found;
    // The conditions on both sides accept whole words only. A word torn apart at a line or page
    // break would not be found and would be missing from the list.
    const QRegularExpression word(QStringLiteral("(?<!\\w)") + QLatin1Char(prefix) + QStringLiteral("\\d{5}(?!\\w)"));
    for (const QRegularExpressionMatch& match : word.globalMatch(text))
        found << match.captured();
    return found;
}

TEST_F(OfferDocument, LongTextsGoOnOverTheirPagesWholeAndInOrder) {
    Offer offer = sampleOffer();
    const QStringList description = numberedWords('d', 10000);
    const QStringList note = numberedWords('n', 30000);
    // The middle item gets the long text, so there is a normal row before it and one after it to
    // show that the table resumes properly.
    offer.items[1].description = description.join(QLatin1Char(' '));
    offer.note = note.join(QLatin1Char(' '));
    const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, english);
    const QString text = pdfText(pdf);
    // Comparing the complete lists covers everything at once: a lost, doubled or misplaced word
    // makes them differ.
    EXPECT_EQ(wordsOf(text, 'd'), description);
    EXPECT_EQ(wordsOf(text, 'n'), note);
    const int pages = test::pdfPageCount(pdf);
    // The header row heads every page the long row goes on over, and only those.
    int tablePages = 0;
    // Counts the pages that carry any part of the long description; the number of header rows is
    // then compared with it.
    for (int page = 1; page <= pages; ++page)
        tablePages += wordsOf(pdfText(pdf, page, page), 'd').isEmpty() ? 0 : 1;
    EXPECT_GE(tablePages, 2);
    EXPECT_EQ(text.count(tr("pdfDescription")), tablePages);
    EXPECT_GE(pages, 3);
    EXPECT_TRUE(test::pdfInfo(pdf).contains(QStringLiteral("595 x 842 pts (A4)")));
    EXPECT_TRUE(inOrder(text, {QStringLiteral("Pločice polaganje"), description.first(), description.last(),
                               QStringLiteral("Odvoz šute"), tr("payable"), note.first(), note.last(), tr("pdfScan")}));
    // The code stands on the last page, after the note. Only the beginning of the payload is
    // compared, as the remaining fields are checked elsewhere.
    EXPECT_TRUE(qrPayloadOfPage(pdf, pages).startsWith(QStringLiteral("MERIVO|PONUDA|03/05.24|")));

    // A client name too long for a QR code: the name is printed whole, the code is left out.
    Offer named = sampleOffer();
    // 429 words joined by blanks make 3002 characters, while the largest QR code holds 2953 bytes
    // in byte mode.
    const QStringList client = numberedWords('c', 3000);
    named.client = client.join(QLatin1Char(' '));
    // Confirms the precondition; if the code did fit, the checks below would be about the wrong
    // case.
    ASSERT_FALSE(qrCodeFits(named));
    const QString namedText = pdfText(makeOfferPdf(named, CompanySettings{}, english));
    EXPECT_EQ(wordsOf(namedText, 'c'), client);
    EXPECT_TRUE(inOrder(namedText, {client.last(), QStringLiteral("Odvoz šute"), tr("payable")}));
    // The caption goes together with the code, so the reader is not asked to scan something that
    // is not there.
    EXPECT_FALSE(namedText.contains(tr("pdfScan")));
    // The counterpart with the ordinary sample, which shows that the function does not refuse
    // every offer.
    EXPECT_TRUE(qrCodeFits(sampleOffer()));
}

TEST_F(OfferDocument, FailsWithAReadableMessageInsteadOfAHalfDocument) {
    QTemporaryDir folder;
    const QString notAPhoto = folder.filePath(QStringLiteral("rad_2.jpg"));
    QFile file(notAPhoto);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but holds no picture. That is a different case from a photo that is gone:
    // the latter prints a placeholder, this one stops the build with an error.
    file.write("this is no picture");
    file.close();

    Offer withBrokenPhoto = sampleOffer();
    withBrokenPhoto.previousWorks = {notAPhoto};
    CompanySettings brokenLogo;
    // The text is valid Base64, so decoding succeeds and the failure comes from the bytes not
    // being an image.
    brokenLogo.logoData = QString::fromLatin1(QByteArray("no image here").toBase64());

    // The message is in the document's language, whatever the interface shows meanwhile.
    struct Case {
        // The expected messages are written out in full instead of taken from the catalogue, so
        // the wording and the inserted file name are both checked. The photo is named without its
        // folder.
        AppLanguage language;
        const char* photo;
        const char* logo;
    } cases[] = {
        {AppLanguage::hr, "Fotografija rad_2.jpg nije čitljiva slika.", "Logotip tvrtke nije čitljiva slika."},
        {AppLanguage::en, "The photo rad_2.jpg is not a readable image.", "The company logo is not a readable image."},
        {AppLanguage::de, "Das Foto rad_2.jpg ist kein lesbares Bild.", "Das Firmenlogo ist kein lesbares Bild."},
        {AppLanguage::it, "La foto rad_2.jpg non è un'immagine leggibile.",
         "Il logo dell'azienda non è un'immagine leggibile."},
        {AppLanguage::sl, "Fotografija rad_2.jpg ni berljiva slika.", "Logotip podjetja ni berljiva slika."},
    };
    // The interface stays English throughout, so in the four other cases the message has to follow
    // the document's language and not the global one.
    currentAppLanguage = AppLanguage::en;
    for (const Case& c : cases) {
        SCOPED_TRACE(languageCode(c.language).toStdString());
        // The builds are wrapped in functions so that nothing runs before the try block. They
        // capture by reference and are called within the same round of the loop, while the case
        // they refer to is still valid.
        const std::pair<const char*, std::function<QByteArray()>> builds[] = {
            {c.photo, [&] { return makeOfferPdf(withBrokenPhoto, CompanySettings{}, c.language); }},
            {c.logo, [&] { return makeOfferPdf(sampleOffer(), brokenLogo, c.language); }},
        };
        for (const auto& [expected, build] : builds) {
            try {
                build();
                // Reached only if no exception was thrown, which means a document was returned
                // despite the unreadable picture.
                ADD_FAILURE() << "built a document";
            } catch (const Error& error) {
                EXPECT_EQ(error.message().toStdString(), expected);
            }
        }
    }
}

} // namespace
