// The card menus as a screen reader reaches them: the archive's cards are items of its list whose
// default action opens the offer, and each ⋮ menu (archive cards, item cards, price cards) is its
// card's child with its items while it is shown, and has the card as its parent (walking up from
// a menu item leads to what the menu was opened from); names and actions in the interface language.

#include "offers/archive_page.h"

#include "screen_harness.h"

#include "core/catalogue.h"
#include "offers/delete_offer_dialog.h"
#include "offers/offer_item_card.h"
#include "settings/price_settings_card.h"
#include "ui/menu_button.h"

#include <QAccessible>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace merivo;
using namespace merivo::test;

namespace {

OfferPtr offer(const char* number, const char* client) {
    Offer result;
    result.number = QString::fromUtf8(number);
    result.date = QStringLiteral("31.05.2024.");
    result.client = QString::fromUtf8(client);
    return std::make_shared<const Offer>(result);
}

QStringList childNames(QAccessibleInterface* face) {
    QStringList names;
    for (int i = 0; i < face->childCount(); ++i)
        names.append(face->child(i)->text(QAccessible::Name));
    return names;
}

// Presses the child of `menu` named `name`, as a screen reader does.
void pressItem(QAccessibleInterface* menu, const QString& name) {
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (item->text(QAccessible::Name) == name) {
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << name.toStdString() << " in " << childNames(menu).join(u'|').toStdString();
}

class ArchiveCardsTest : public ::testing::Test {
protected:
    ArchivePage* open() {
        ArchiveCallbacks callbacks;
        callbacks.onEdit = [this](OfferPtr offer) -> QCoro::Task<> {
            edited.append(offer);
            co_return;
        };
        callbacks.onDelete = [this](OfferPtr offer) -> QCoro::Task<> {
            offers.removeOne(offer);
            co_return;
        };
        auto* page = new ArchivePage(offers, callbacks);
        harness.open(page);
        return page;
    }
    QAccessibleInterface* list(ArchivePage* page) { return QAccessible::queryAccessibleInterface(page->listView()); }

    LanguageScope language{AppLanguage::de};
    ScreenHarness harness;
    OfferList offers{offer("02/05.24", "Ana"), offer("01/05.24", "Ivo")};
    OfferList edited;
};

TEST_F(ArchiveCardsTest, CardsAreListItemsWhoseDefaultActionOpensTheOffer) {
    ArchivePage* page = open();
    QAccessibleInterface* face = list(page);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), text::trc("archive"));
    ASSERT_EQ(face->childCount(), 2);
    QAccessibleInterface* card = face->child(1);
    EXPECT_EQ(card->role(), QAccessible::ListItem);
    EXPECT_TRUE(card->text(QAccessible::Name).contains(QStringLiteral("01/05.24")));
    EXPECT_TRUE(card->text(QAccessible::Name).contains(QStringLiteral("Ivo")));
    EXPECT_EQ(face->indexOfChild(card), 1);
    EXPECT_EQ(card->parent()->object(), page->listView());
    EXPECT_EQ(face->child(1), card); // one object per card, as long as the rows stay

    QAccessibleActionInterface* actions = card->actionInterface();
    ASSERT_TRUE(actions);
    const QStringList names = actions->actionNames();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], QAccessibleActionInterface::pressAction());
    EXPECT_EQ(actions->localizedActionName(names[0]), QStringLiteral("Öffnen / bearbeiten"));
    EXPECT_EQ(actions->localizedActionName(names[1]), QStringLiteral("Menü anzeigen"));

    actions->doAction(names[0]);
    ScreenHarness::settle();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0]->number, QStringLiteral("01/05.24"));
}

TEST_F(ArchiveCardsTest, TheShownMenuIsTheCardsChildAndDeletesThroughIt) {
    ArchivePage* page = open();
    QAccessibleInterface* card = list(page)->child(0);
    EXPECT_EQ(card->childCount(), 0); // no menu shown
    card->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    ScreenHarness::settle();

    ASSERT_EQ(card->childCount(), 1);
    QAccessibleInterface* menu = card->child(0);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(card->indexOfChild(menu), 0);
    EXPECT_EQ(menu->parent(), card);
    EXPECT_EQ(menu->child(1)->parent(), menu);
    EXPECT_EQ(menu->indexOfChild(menu->child(1)), 1);
    EXPECT_EQ(list(page)->child(1)->childCount(), 0); // the other card's menu is not shown
    EXPECT_EQ(childNames(menu), (QStringList{QStringLiteral("Öffnen / bearbeiten"), QStringLiteral("Löschen")}));

    pressItem(menu, QStringLiteral("Löschen"));
    ScreenHarness::settle();
    EXPECT_EQ(card->childCount(), 0); // the choice closed the menu
    auto* asking = page->findChild<DeleteOfferDialog*>();
    ASSERT_TRUE(asking);
    asking->accept();
    ScreenHarness::settle();
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers[0]->number, QStringLiteral("01/05.24"));
    // The list's children follow its rows: the card of the deleted offer is gone.
    ASSERT_EQ(list(page)->childCount(), 1);
    EXPECT_TRUE(list(page)->child(0)->text(QAccessible::Name).contains(QStringLiteral("Ivo")));
}

// The item card's and the price card's ⋮ buttons: named by their entry, pressing shows the menu,
// which is the button's child, and a choice reaches the card once the menu has closed.
TEST(CardMenuButtonsTest, NameTheirEntryAndHoldTheirMenu) {
    LanguageScope language{AppLanguage::hr};
    QWidget window;
    window.resize(500, 400);
    auto* itemCard = new OfferItemCard(&window);
    OfferItem item;
    item.description = QStringLiteral("Zidna boja");
    itemCard->setContent(0, item, QStringLiteral("EUR"));
    PriceItem price;
    price.name = QStringLiteral("Fuga");
    auto* priceCard = new settings::PriceSettingsCard(price, &window);
    priceCard->move(0, 200);
    window.show();
    QSignalSpy itemDeleted(itemCard, &OfferItemCard::deleteRequested);
    QSignalSpy priceEdited(priceCard, &settings::PriceSettingsCard::editRequested);

    struct Case {
        ui::MenuButton* button;
        QString name;
        QString item;
        QSignalSpy* chosen;
    };
    for (const Case& c : {Case{itemCard->menuButton(), QStringLiteral("Zidna boja: Uredi / Obriši"),
                               QStringLiteral("Obriši"), &itemDeleted},
                          Case{priceCard->menuButton(), QStringLiteral("Fuga: Uredi / Obriši"), QStringLiteral("Uredi"),
                               &priceEdited}}) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(c.button);
        EXPECT_EQ(button->role(), QAccessible::ButtonMenu);
        EXPECT_EQ(button->text(QAccessible::Name), c.name);
        EXPECT_EQ(button->actionInterface()->localizedActionName(QAccessibleActionInterface::pressAction()),
                  QStringLiteral("Prikaži izbornik"));
        ASSERT_EQ(button->childCount(), 1);
        QAccessibleInterface* menu = button->child(0);
        EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
        EXPECT_EQ(menu->parent(), button);
        EXPECT_EQ(childNames(menu), (QStringList{QStringLiteral("Uredi"), QStringLiteral("Obriši")}));
        EXPECT_EQ(menu->child(0)->parent(), menu);
        EXPECT_EQ(menu->child(0)->role(), QAccessible::MenuItem);

        EXPECT_FALSE(button->state().expanded);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ScreenHarness::settle();
        EXPECT_TRUE(c.button->popupMenu()->isVisible());
        EXPECT_TRUE(button->state().expanded);
        pressItem(menu, c.item);
        EXPECT_EQ(c.chosen->count(), 0); // not while the menu delivers the choice
        ScreenHarness::settle();
        EXPECT_EQ(c.chosen->count(), 1);
        EXPECT_FALSE(c.button->popupMenu()->isVisible());
    }
}

} // namespace
