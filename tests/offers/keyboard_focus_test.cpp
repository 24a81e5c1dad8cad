// The keyboard on every screen: it starts on the screen's first field, and Tab visits only controls
// the user can see and a screen reader can name, then comes round again.

#include "screen_harness.h"

#include "core/catalogue.h"
#include "offers/archive_page.h"
#include "offers/multi_price_picker_page.h"
#include "offers/offer_editor_page.h"
#include "offers/offer_item_editor_page.h"
#include "offers/price_picker_page.h"
#include "settings/price_editor_page.h"
#include "settings/price_order_page.h"
#include "settings/settings_page.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace merivo;
using namespace merivo::test;

namespace {

PriceList samplePrices() {
    PriceItem paint;
    paint.name = QStringLiteral("Wall paint");
    paint.unit = QStringLiteral("m2");
    paint.price = 4.5;
    PriceItem tiles = paint;
    tiles.name = QStringLiteral("Tiles");
    return {paint, tiles};
}

OfferList sampleOffers() {
    Offer offer;
    offer.number = QStringLiteral("01/05.24");
    offer.date = QStringLiteral("03.05.2024.");
    offer.client = QStringLiteral("Ivo");
    return {std::make_shared<const Offer>(offer)};
}

struct Screen {
    const char* name;
    std::function<ui::Page*(ui::Navigator&)> make;
    QString firstField; // the accessible name of the control the keyboard starts on
};

bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget);
}

} // namespace

TEST(KeyboardFocus, EveryScreenStartsOnItsFirstFieldAndTabVisitsOnlyNamedVisibleControls) {
    LanguageScope language{AppLanguage::en};
    OfferList offers = sampleOffers();
    OfferList noOffers;
    const auto noEdit = [](OfferPtr) -> QCoro::Task<> { co_return; };
    const Screen screens[] = {
        {"offer editor",
         [](ui::Navigator& navigator) {
             return new OfferEditorPage(Offer(), {}, CompanySettings(), {}, navigator, {});
         },
         text::trc("offerNumber")},
        {"item editor", [](ui::Navigator& navigator) { return new OfferItemEditorPage(std::nullopt, {}, navigator); },
         text::trc("itemName")},
        {"price editor", [](ui::Navigator&) { return new PriceEditorPage(std::nullopt); }, text::trc("priceName")},
        {"settings",
         [](ui::Navigator& navigator) { return new SettingsPage(CompanySettings(), {}, {}, nullptr, navigator); },
         text::trc("companyName")},
        {"price picker", [](ui::Navigator&) { return new PricePickerPage(samplePrices()); },
         QStringLiteral("Wall paint")},
        {"multi picker", [](ui::Navigator&) { return new MultiPricePickerPage(samplePrices()); },
         QStringLiteral("Wall paint")},
        {"price order", [](ui::Navigator&) { return new PriceOrderPage(samplePrices()); }, text::trc("priceOrder")},
        {"archive", [&](ui::Navigator&) { return new ArchivePage(offers, noEdit, noEdit); }, text::trc("searchOffers")},
        {"empty archive",
         [&](ui::Navigator&) {
             auto* archive = new ArchivePage(noOffers, noEdit, noEdit);
             archive->setNewOfferAction([] {}); // as the home screen hands it over
             return archive;
         },
         text::trc("newOffer")},
    };
    for (const Screen& screen : screens) {
        ScreenHarness harness;
        ui::Page* page = screen.make(harness.navigator());
        harness.open(page);
        QApplication::setActiveWindow(page->window());
        QWidget* first = QApplication::focusWidget();
        ASSERT_TRUE(first) << screen.name;
        EXPECT_TRUE(page->isAncestorOf(first)) << screen.name;
        EXPECT_TRUE(accessibleNameOf(first) == screen.firstField || first->accessibleName() == screen.firstField)
            << screen.name << ": starts on " << accessibleNameOf(first).toStdString();

        // Round the screen with Tab: every stop is a visible control with a name.
        QWidget* at = first;
        int stops = 0;
        do {
            EXPECT_TRUE(isControl(at)) << screen.name << ": a stop on " << at->metaObject()->className();
            EXPECT_TRUE(at->isVisible() && at->width() > 0 && at->height() > 0)
                << screen.name << ": an invisible stop on " << accessibleNameOf(at).toStdString();
            EXPECT_FALSE(accessibleNameOf(at).isEmpty() && at->accessibleName().isEmpty())
                << screen.name << ": a stop without a name, " << at->metaObject()->className();
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
            ASSERT_TRUE(at) << screen.name;
        } while (at != first && ++stops < 80);
        EXPECT_LT(stops, 80) << screen.name << ": Tab never came round";
    }
}
