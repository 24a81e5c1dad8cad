// The settings screen opened from the real home screen: what reaches the home screen and the store
// when the user saves or leaves, and how a language picked in the settings redraws every screen.

#include "settings/settings_page.h"

#include "screen_driving.h"

#include "core/catalogue.h"
#include "core/stored_state.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_image_picker.h"
#include "fakes/fake_state_store.h"
#include "merivo_app.h"
#include "offers/home_page.h"
#include "settings/price_editor_page.h"
#include "settings/price_settings_card.h"
#include "ui/menu_card.h"
#include "ui/navigator.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace merivo;
using namespace Qt::StringLiterals;
using merivo::test::named;

namespace {

class SettingsAtHomeTest : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        currentAppLanguage = AppLanguage::hr;
    }

    // Stores a company and two price entries, starts the program and waits for the load.
    void start() {
        CompanySettings settings;
        settings.name = u"Gradnja"_s;
        PriceItem tile;
        tile.name = u"Tile"_s;
        PriceItem grout;
        grout.name = u"Grout"_s;
        const EncodedState stored = encodeState({}, settings, {tile, grout});
        store.put(settingsKey(), QString::fromUtf8(stored.settings));
        store.put(pricesKey(), QString::fromUtf8(stored.prices));

        AppServices services;
        services.store = &store;
        services.clock = &clock;
        services.imagePicker = &picker;
        app = std::make_unique<MerivoApp>(services);
        app->resize(1000, 800);
        app->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !app->home().isLoading(); }, 5000));
    }

    // Opens the settings from the home screen's gear button.
    SettingsPage* openSettings() {
        QTest::mouseClick(named<QToolButton>(&app->home(), text::trc("settingsTitle")), Qt::LeftButton);
        return qobject_cast<SettingsPage*>(app->navigator().topPage());
    }

    // Leaves the screen on top and waits until whoever opened it has taken its answer.
    void leave(ui::Page* page, const char* buttonKey = nullptr) {
        QPointer<ui::Page> guard(page);
        if (buttonKey)
            QTest::mouseClick(named<QPushButton>(page, text::trc(buttonKey)), Qt::LeftButton);
        else
            page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    }

    QJsonObject storedSettings() { return QJsonDocument::fromJson(store.value(settingsKey())->toUtf8()).object(); }
    QStringList storedPriceNames() {
        QStringList names;
        for (const QJsonValue& item : QJsonDocument::fromJson(store.value(pricesKey())->toUtf8()).array())
            names << item[u"name"_s].toString();
        return names;
    }
    ui::MenuCard* priceListCard() { return app->home().findChildren<ui::MenuCard*>().value(2); }

    test::FakeStateStore store;
    test::FakeClock clock;
    test::FakeImagePicker picker;
    QTemporaryDir dir;
    std::unique_ptr<MerivoApp> app;
};

TEST_F(SettingsAtHomeTest, LeavingByBackChangesNothingAtHome) {
    start();
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    named<QLineEdit>(page, text::trc("companyName"))->setText(u"Changed"_s);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString logo = dir.filePath(u"logo.png"_s);
    ASSERT_TRUE(image.save(logo));
    picker.answer({logo});
    QTest::mouseClick(named<QPushButton>(page, text::trc("chooseLogo")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->workingSettings().logoData.isEmpty(); }));
    page->_deletePrice(0);
    QTest::mouseClick(named<QToolButton>(page, text::trc("newPrice")), Qt::LeftButton);
    auto* editor = qobject_cast<PriceEditorPage*>(app->navigator().topPage());
    ASSERT_NE(editor, nullptr);
    named<QLineEdit>(editor, text::trc("priceName"))->setText(u"Paint"_s);
    leave(editor, "saveItem");
    ASSERT_EQ(page->workingPrices().size(), 2);

    leave(page);
    EXPECT_EQ(app->home().settings().name, u"Gradnja"_s);
    EXPECT_TRUE(app->home().settings().logoData.isEmpty());
    ASSERT_EQ(app->home().prices().size(), 2);
    EXPECT_EQ(app->home().prices()[0].name, u"Tile"_s);
    EXPECT_EQ(store.writeCount(), 0);

    // Opening it again shows the home screen's values, not the discarded ones.
    page = openSettings();
    EXPECT_EQ(named<QLineEdit>(page, text::trc("companyName"))->text(), u"Gradnja"_s);
    EXPECT_EQ(page->findChildren<settings::PriceSettingsCard*>().size(), 2);
}

TEST_F(SettingsAtHomeTest, SavingReplacesSettingsAndPricesAndStoresThem) {
    start();
    QTest::mouseClick(priceListCard(), Qt::LeftButton); // the price list entry opens the same screen
    auto* page = qobject_cast<SettingsPage*>(app->navigator().topPage());
    ASSERT_NE(page, nullptr);
    named<QLineEdit>(page, text::trc("companyName"))->setText(u"  Gradnja d.o.o.  "_s);
    named<QLineEdit>(page, text::trc("email"))->setText(u" info@gradnja.hr"_s);
    page->_deletePrice(0);

    leave(page, "saveSettings");
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.writeCount() == 1; }));
    EXPECT_EQ(app->home().settings().name, u"Gradnja d.o.o."_s);
    EXPECT_EQ(storedSettings()[u"name"_s].toString(), u"Gradnja d.o.o."_s);
    EXPECT_EQ(storedSettings()[u"email"_s].toString(), u"info@gradnja.hr"_s);
    EXPECT_EQ(storedPriceNames(), QStringList{u"Grout"_s});
    EXPECT_FALSE(store.value(offersKey())); // no offer was touched
    // The price list is written by id: the deleted entry goes, Grout is still the entry it was.
    const platform::StoreChanges written = store.appliedChanges().constFirst();
    ASSERT_TRUE(written.prices);
    ASSERT_EQ(written.prices->size(), 1);
    EXPECT_EQ(written.prices->at(0).id, u"seeded-price-1"_s);
    EXPECT_TRUE(written.settings);
    // The home screen redraws once the write is through.
    EXPECT_TRUE(QTest::qWaitFor([this] { return priceListCard()->subtitle().startsWith(u"1 "_s); }));
}

TEST_F(SettingsAtHomeTest, PickedLanguageRedrawsEveryScreenAndIsStoredOnlyWhenSaved) {
    start();
    SettingsPage* page = openSettings();
    named<QLineEdit>(page, text::trc("phone"))->setText(u"+385 1 234"_s);
    test::choose(named<QComboBox>(page, text::trc("language")), 1); // English

    EXPECT_EQ(currentAppLanguage, AppLanguage::en);
    EXPECT_EQ(page->title(), u"Settings"_s);
    EXPECT_EQ(named<QLineEdit>(page, u"Phone"_s)->text(), u"+385 1 234"_s); // nothing typed is lost
    EXPECT_NE(named<QPushButton>(page, u"Save settings"_s), nullptr);
    EXPECT_NE(named<QToolButton>(page, text::tr("newPrice", AppLanguage::en)), nullptr);
    EXPECT_EQ(priceListCard()->title(), u"Price list"_s); // the home screen underneath too
    EXPECT_EQ(priceListCard()->subtitle(), u"2 items – add your prices"_s);

    leave(page);
    EXPECT_EQ(currentAppLanguage, AppLanguage::en); // stays for this run
    EXPECT_EQ(store.writeCount(), 0);
    page = openSettings();
    EXPECT_EQ(named<QComboBox>(page, u"App language"_s)->currentText(), u"Hrvatski"_s); // the stored one

    test::choose(named<QComboBox>(page, u"App language"_s), 2); // German
    EXPECT_EQ(page->title(), u"Einstellungen"_s);
    leave(page, "saveSettings");
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.writeCount() == 1; }));
    EXPECT_EQ(storedSettings()[u"language"_s].toString(), u"de"_s);
    EXPECT_EQ(app->home().settings().language, AppLanguage::de);
}

} // namespace
