// Leaving an editing screen never loses work by one key: with changes, Esc, the back button and
// closing the window ask save / discard / stay; without changes the screen closes at once.

#include "screen_harness.h"

#include "core/catalogue.h"
#include "offers/offer_editor_page.h"
#include "offers/offer_item_editor_page.h"
#include "settings/price_editor_page.h"
#include "settings/settings_page.h"
#include "ui/leave_question.h"
#include "ui/message_bar.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace merivo;
using namespace merivo::test;

namespace {

struct Editor {
    const char* name;
    std::function<ui::Page*(ui::Navigator&)> make;
    bool savesWithOneTypedLetter; // the item editor also needs a quantity
};

Offer storedOffer() {
    Offer offer;
    offer.number = QStringLiteral("03/05.24");
    offer.client = QStringLiteral("Ivo");
    return offer;
}

const Editor editors[] = {
    {"offer editor",
     [](ui::Navigator& navigator) {
         return new OfferEditorPage(storedOffer(), {}, CompanySettings(), {}, navigator, {});
     },
     true},
    {"item editor", [](ui::Navigator& navigator) { return new OfferItemEditorPage(std::nullopt, {}, navigator); },
     false},
    {"price editor", [](ui::Navigator&) { return new PriceEditorPage(std::nullopt); }, true},
    {"settings",
     [](ui::Navigator& navigator) { return new SettingsPage(CompanySettings(), {}, {}, nullptr, navigator); }, true},
};

class LeaveQuestionsTest : public ::testing::Test {
protected:
    LanguageScope language{AppLanguage::en};
    ScreenHarness harness;

    ui::Page* open(const Editor& editor) {
        ui::Page* page = editor.make(harness.navigator());
        saved = false;
        connect(page, &ui::Page::finished, page, [this, page] { saved = page->closedBySave(); });
        closing = harness.navigator().pushAndWait(page);
        ScreenHarness::settle();
        return page;
    }
    // Types one letter into the screen's first field, where the keyboard starts.
    static void typeALetter(ui::Page* page) {
        QLineEdit* first = nullptr;
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            if (edit->isVisibleTo(page) && !edit->isReadOnly()) {
                first = edit;
                break;
            }
        }
        ASSERT_NE(first, nullptr);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_X);
    }
    static void pressEscape(QWidget* where) {
        QApplication::setActiveWindow(where->window()); // as after a question closed on a desktop
        QTest::keyClick(where, Qt::Key_Escape);
        ScreenHarness::settle();
    }

    static void connect(ui::Page* page, void (ui::Page::*signal)(), QObject* context, std::function<void()> slot) {
        QObject::connect(page, signal, context, std::move(slot));
    }

    bool saved = false;
    QCoro::Task<> closing;
};

} // namespace

TEST_F(LeaveQuestionsTest, WithoutChangesEscLeavesAtOnce) {
    for (const Editor& editor : editors) {
        QPointer<ui::Page> page = open(editor);
        EXPECT_FALSE(page->hasUnsavedChanges()) << editor.name;
        pressEscape(page);
        EXPECT_TRUE(!page || page->isFinished()) << editor.name;
        EXPECT_FALSE(saved) << editor.name;
    }
}

TEST_F(LeaveQuestionsTest, WithChangesTheQuestionStaysDiscardsOrSaves) {
    for (const Editor& editor : editors) {
        QPointer<ui::Page> page = open(editor);
        typeALetter(page);
        ASSERT_TRUE(page->hasUnsavedChanges()) << editor.name;

        // Esc asks; Esc in the question stays.
        pressEscape(page);
        ASSERT_TRUE(page->leaveQuestion()) << editor.name;
        EXPECT_FALSE(page->isFinished()) << editor.name;
        pressEscape(page->leaveQuestion());
        EXPECT_FALSE(page->leaveQuestion()) << editor.name;
        EXPECT_FALSE(page->isFinished()) << editor.name;

        // "Save" saves as the save button does: the screen closes with its result, or stays and
        // says what is missing.
        page->requestLeave();
        ASSERT_TRUE(page->leaveQuestion()) << editor.name;
        click(page->leaveQuestion()->saveButton());
        ScreenHarness::settle();
        if (editor.savesWithOneTypedLetter) {
            EXPECT_TRUE(!page || page->isFinished()) << editor.name;
            EXPECT_TRUE(saved) << editor.name;
            continue;
        }
        ASSERT_TRUE(page && !page->isFinished()) << editor.name;
        EXPECT_EQ(page->messageBar()->text(), text::trc("enterQuantity")) << editor.name;

        // The back button asks too; "discard" leaves without a result.
        click(page->findChild<QToolButton*>());
        ASSERT_TRUE(page->leaveQuestion()) << editor.name;
        click(page->leaveQuestion()->discardButton());
        ScreenHarness::settle();
        EXPECT_TRUE(!page || page->isFinished()) << editor.name;
        EXPECT_FALSE(saved) << editor.name;
    }
}

TEST_F(LeaveQuestionsTest, ClosingTheWindowAsksTheTopMostScreenWithChanges) {
    QPointer<ui::Page> editor = open(editors[0]);
    typeALetter(editor);
    // A screen without changes above it (as the preview would be) closes without a word.
    QPointer<ui::Page> above = new ui::Page;
    QCoro::Task<> aboveClosing = harness.navigator().pushAndWait(above);
    int closeAgain = 0;
    EXPECT_FALSE(harness.navigator().mayCloseWindow([&] { ++closeAgain; }));
    ScreenHarness::settle();
    EXPECT_TRUE(!above || above->isFinished());
    ASSERT_TRUE(editor->leaveQuestion());

    // Stay: the window stays and is not closed again.
    click(editor->leaveQuestion()->stayButton());
    EXPECT_EQ(closeAgain, 0);
    EXPECT_FALSE(editor->isFinished());

    // Discard: the window is closed again, and now nothing holds it.
    EXPECT_FALSE(harness.navigator().mayCloseWindow([&] { ++closeAgain; }));
    click(editor->leaveQuestion()->discardButton());
    ScreenHarness::settle();
    EXPECT_EQ(closeAgain, 1);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(harness.navigator().mayCloseWindow([&] { ++closeAgain; }));
}

// A number that cannot be read yet would be saved as 0, the value an empty field has: the typed
// text is what the user would lose.
TEST_F(LeaveQuestionsTest, ANumberThatCannotBeReadYetIsAChangeToo) {
    const struct {
        const Editor& editor;
        const char* field;
    } cases[] = {{editors[1], "quantity"}, {editors[1], "unitPrice"}, {editors[2], "price"}};
    for (const auto& c : cases) {
        QPointer<ui::Page> page = open(c.editor);
        QLineEdit* field = nullptr; // "Unit price (€)": the label names the currency too
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            if (!field && edit->accessibleName().startsWith(text::trc(c.field)))
                field = edit;
        }
        ASSERT_TRUE(field) << c.editor.name << ' ' << c.field;
        retype(field, QStringLiteral("-3x"));
        EXPECT_TRUE(page->hasUnsavedChanges()) << c.editor.name << ' ' << c.field;
        page->requestLeave();
        ASSERT_TRUE(page->leaveQuestion()) << c.editor.name;
        click(page->leaveQuestion()->discardButton());
        ScreenHarness::settle();
    }
}
