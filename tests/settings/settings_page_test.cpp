// The settings screen on its own: working copies, the logo, the price list and what saving hands
// back.

#include "settings/settings_page.h"

#include "screen_driving.h"

#include "core/catalogue.h"
#include "fakes/fake_image_picker.h"
#include "fakes/wait_for_task.h"
#include "settings/price_editor_page.h"
#include "settings/price_order_page.h"
#include "settings/price_settings_card.h"
#include "ui/menu_button.h"
#include "ui/message_bar.h"
#include "ui/navigator.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace merivo;
using merivo::test::named;
using merivo::test::shows;
using namespace Qt::StringLiterals;

namespace {

// An entry stored under its name in lower case.
PriceItem price(const char* name, double amount = 10) {
    PriceItem item;
    item.name = QString::fromUtf8(name);
    item.price = amount;
    item.id = item.name.toLower();
    return item;
}

// Encodes a small image in memory. The buffer writes straight into `bytes`, and Qt names the
// format explicitly because there is no file name to take it from.
QByteArray pngBytes() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The members are public because the case table of the refused logos calls writeFile() and reads
// `dir` through a SettingsPageTest reference. Each TEST_F body belongs to a derived class, and C++
// does not let that reach protected members through a reference to the base.
class SettingsPageTest : public ::testing::Test {
public:
    void TearDown() override {
        // The page was given a pointer to `picker` and a callback into this fixture, so the window
        // goes here, while those members still exist.
        delete navigator;
        currentAppLanguage = AppLanguage::hr;
    }

    // Unlike the price editor's open(), this leaves the app language alone. The callback only
    // notes the chosen language in `languages`, so texts stay Croatian even when the given
    // settings name another language.
    void open(const CompanySettings& settings = {}, const PriceList& prices = {}) {
        navigator = new ui::Navigator;
        navigator->setRoot(new ui::Page);
        navigator->resize(900, 800);
        navigator->QWidget::show();
        page = new SettingsPage(
            settings, prices, [this](AppLanguage language) { languages.push_back(language); }, &picker, *navigator);
        outcome.emplace(navigator->push<SettingsResult>(page));
    }

    // Moves the task out of `outcome`, so it can be asked once per open(). It is empty when the
    // screen was left by back.
    std::optional<SettingsResult> result() { return merivo::test::waitForTask(std::move(*outcome)); }

    // Returns the full path inside the temporary folder. The file is closed when `file` goes out
    // of scope, so its contents are complete before the path is used.
    QString writeFile(const char* name, const QByteArray& bytes) {
        QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // An empty list stands for a cancelled dialog. The answer is queued before the pick starts,
    // and the page's coroutine is called directly so that the test can wait for its end instead of
    // polling.
    void pickLogo(const QStringList& files) {
        picker.answer(files);
        merivo::test::waitForTask(page->_pickCompanyLogo());
    }

    // Looked up anew each time, because adding, editing, deleting or reordering entries changes
    // the cards. A test that holds on to an earlier result may hold deleted ones.
    QList<settings::PriceSettingsCard*> cards() const { return page->findChildren<settings::PriceSettingsCard*>(); }
    // Empty when the bar is hidden, whatever text it still holds. isVisible() needs the whole
    // window to be shown, which open() sees to.
    QString message() const { return page->messageBar()->isVisible() ? page->messageBar()->text() : QString(); }

    QTemporaryDir dir;
    test::FakeImagePicker picker;
    ui::Navigator* navigator = nullptr;
    QPointer<SettingsPage> page;
    std::optional<QCoro::Task<std::optional<SettingsResult>>> outcome;
    // Every language the page reported through its callback, in order.
    std::vector<AppLanguage> languages;
};

TEST_F(SettingsPageTest, SavingTrimsTheFieldsAndHandsBackCopies) {
    CompanySettings given;
    given.name = QStringLiteral("Old");
    given.logoPath = QStringLiteral("/stored/logo.png");
    given.language = AppLanguage::de;
    const PriceList prices{price("Tile"), price("Grout")};
    open(given, prices);

    // Ties the control to the setting it fills: `labelKey` finds the input and the member pointer
    // `saved` names the field to compare.
    struct Typed {
        const char* labelKey;
        QString typed;
        QString CompanySettings::*saved;
    };
    // Covers spaces on both sides, a tab, text of spaces only and a null string. Trimming leaves
    // inner line breaks alone, so the note is saved as "line one" and "line two" on two lines.
    const Typed typed[] = {{"companyName", QStringLiteral("  Gradnja d.o.o.  "), &CompanySettings::name},
                           {"address", QStringLiteral("\tIlica 1 "), &CompanySettings::address},
                           {"oibLabel", QStringLiteral(" 12345678901"), &CompanySettings::oib},
                           {"phone", QStringLiteral("   "), &CompanySettings::phone},
                           {"email", QString(), &CompanySettings::email},
                           {"note", QStringLiteral("\n line one\nline two \n"), &CompanySettings::note}};
    for (const Typed& field : typed) {
        // Looked up as a plain QWidget, since the note is a QPlainTextEdit and the others are
        // QLineEdits.
        QWidget* input = named(page, text::trc(field.labelKey));
        ASSERT_NE(input, nullptr) << field.labelKey;
        if (auto* line = qobject_cast<QLineEdit*>(input))
            line->setText(field.typed);
        else
            qobject_cast<QPlainTextEdit*>(input)->setPlainText(field.typed);
    }
    QTest::mouseClick(named<QPushButton>(page, text::trc("saveSettings")), Qt::LeftButton);

    const std::optional<SettingsResult> saved = result();
    ASSERT_TRUE(saved);
    for (const Typed& field : typed)
        EXPECT_EQ(saved->settings.*field.saved, field.typed.trimmed()) << field.labelKey;
    // No control was touched for the logo path and the language, so they must come through
    // unchanged.
    EXPECT_EQ(saved->settings.logoPath, given.logoPath);
    EXPECT_EQ(saved->settings.language, AppLanguage::de);
    ASSERT_EQ(saved->prices.size(), 2);
    EXPECT_EQ(saved->prices[1].name, QStringLiteral("Grout"));
    EXPECT_EQ(given.name, QStringLiteral("Old")); // the given record is never touched
}

TEST_F(SettingsPageTest, PickedLogoIsStoredByteForByteAndReplacesThePreviousOne) {
    CompanySettings given;
    given.logoPath = QStringLiteral("/stored/old.png");
    given.logoData = QStringLiteral("b2xk");
    open(given);
    const QByteArray bytes = pngBytes();

    pickLogo({writeFile("logo.png", bytes)});

    // One pick leads to one dialog request, for a single file and with these size and quality
    // limits.
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_FALSE(picker.requests[0].multiple);
    EXPECT_EQ(picker.requests[0].maxWidth, 1600);
    EXPECT_EQ(picker.requests[0].quality, 95);
    const CompanySettings& settings = page->workingSettings();
    // Decoding with this option gives an empty result on any character outside the alphabet, so a
    // stray line break would show up here as a mismatch.
    EXPECT_EQ(QByteArray::fromBase64(settings.logoData.toLatin1(), QByteArray::AbortOnBase64DecodingErrors), bytes);
    EXPECT_EQ(settings.logoData, QString::fromLatin1(bytes.toBase64())); // standard alphabet, padded, one line
    // The old path has to go along with the old data, or the settings would name two different
    // logos.
    EXPECT_TRUE(settings.logoPath.isEmpty());
    EXPECT_EQ(message(), QStringLiteral("Logo firme je uspješno učitan."));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("logoPreview"))->isVisibleTo(page));
}

TEST_F(SettingsPageTest, LogoThatCannotBeUsedIsRefusedAndTheOldOneKept) {
    struct Case {
        const char* what;
        // A function and not a path, so that each file is only written when its case runs, in the
        // folder of the running fixture.
        std::function<QString(SettingsPageTest&)> file;
        QString expectedMessage; // empty: only the prefix is checked
    };
    // The truncated file ends inside the header: a PNG signature takes 8 bytes and the first chunk
    // 25, so 30 bytes fall short of the 33 needed.
    const Case cases[] = {
        {"empty file", [](SettingsPageTest& t) { return t.writeFile("empty.png", {}); },
         QStringLiteral("Greška pri učitavanju logotipa: Exception: Odabrani logo je prazan.")},
        {"not an image", [](SettingsPageTest& t) { return t.writeFile("notes.png", "just some words"); }, {}},
        {"truncated image", [](SettingsPageTest& t) { return t.writeFile("cut.png", pngBytes().left(30)); }, {}},
        {"missing file", [](SettingsPageTest& t) { return t.dir.filePath(QStringLiteral("gone.png")); }, {}},
    };
    CompanySettings given;
    // A usable logo is in place from the start, so every case can show that a refused file leaves
    // it alone.
    given.logoData = QString::fromLatin1(pngBytes().toBase64());
    open(given);
    for (const Case& c : cases) {
        pickLogo({c.file(*this)});
        EXPECT_EQ(page->workingSettings().logoData, given.logoData) << c.what;
        if (c.expectedMessage.isEmpty()) {
            EXPECT_TRUE(message().startsWith(QStringLiteral("Greška pri učitavanju logotipa: Exception: "))) << c.what;
            // The prefix alone is 43 characters long, so a message passes only with at least three
            // characters of reason after it.
            EXPECT_GT(message().size(), 45) << c.what << ": the reason is given";
        } else {
            EXPECT_EQ(message(), c.expectedMessage) << c.what;
        }
    }
}

TEST_F(SettingsPageTest, CancelledOrFailedDialogAndClosedScreen) {
    open();
    // Cancelling is no error: nothing is stored and no message appears.
    pickLogo({});
    EXPECT_TRUE(page->workingSettings().logoData.isEmpty());
    EXPECT_TRUE(message().isEmpty());

    picker.failNext(QStringLiteral("No dialog"));
    pickLogo({});
    // An error from the dialog is shown without the "Exception: " that precedes the reasons for a
    // refused file.
    EXPECT_EQ(message(), QStringLiteral("Greška pri učitavanju logotipa: No dialog"));

    // The screen is closed while the dialog is up: the picked file is dropped quietly.
    picker.holdNext();
    picker.answer({writeFile("logo.png", pngBytes())});
    // The pick is started but held open at the dialog, so it is still waiting when the screen
    // closes on the next line. Releasing it earlier would test an ordinary pick.
    QCoro::Task<> pick = page->_pickCompanyLogo();
    page->goBack();
    picker.release();
    // The coroutine has to run to its end although its screen has been left.
    merivo::test::waitForTask(std::move(pick));
    // The answer is empty because the screen was left by back, not saved.
    EXPECT_FALSE(result());
}

TEST_F(SettingsPageTest, LogoPreviewAndRemoveButtonFollowTheStoredLogo) {
    const QString image = QString::fromLatin1(pngBytes().toBase64());
    struct Case {
        QString logoData, logoPath;
        bool preview, remove;
    };
    // Data and path made of white space count as no logo. A path without data offers only the
    // remove button, since the preview needs the image data itself.
    const Case cases[] = {{{}, {}, false, false},
                          {QStringLiteral("  \n "), QStringLiteral(" "), false, false},
                          {{}, QStringLiteral("C:/logo.png"), false, true},
                          {image, {}, true, true}};
    for (const Case& c : cases) {
        CompanySettings given;
        given.logoData = c.logoData;
        given.logoPath = c.logoPath;
        open(given);
        // Found by object name and present in every case: the preview is hidden when there is
        // nothing to show, not taken away. That is why the same pointer can be checked again after
        // the removal.
        const auto* preview = page->findChild<QWidget*>(QStringLiteral("logoPreview"));
        EXPECT_EQ(preview->isVisibleTo(page), c.preview) << c.logoData.toStdString() << c.logoPath.toStdString();
        EXPECT_EQ(shows(page, text::trc("removeLogo")), c.remove) << c.logoPath.toStdString();
        if (c.remove) {
            QTest::mouseClick(named<QToolButton>(page, text::trc("removeLogo")), Qt::LeftButton);
            // Removing clears both the data and the path; either one left behind would bring the
            // remove button back.
            EXPECT_TRUE(page->workingSettings().logoData.isEmpty());
            EXPECT_TRUE(page->workingSettings().logoPath.isEmpty());
            EXPECT_FALSE(preview->isVisibleTo(page));
            EXPECT_FALSE(shows(page, text::trc("removeLogo")));
        }
        delete navigator;
        navigator = nullptr;
    }
}

TEST_F(SettingsPageTest, PriceCardsShowTheListAndItsMenu) {
    // Every value shown on the card differs from its stored form: the unit "m2" appears as "m²",
    // 12.5 as "12,50" and BAM as "KM".
    PriceItem labour = price("Tiling", 12.5);
    labour.type = QStringLiteral("Rad / ruke");
    labour.unit = QStringLiteral("m2");
    labour.currency = QStringLiteral("BAM");
    open({}, {price("Tile"), labour});
    const auto shown = cards();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1]->accessibleName(), QStringLiteral("Tiling"));
    const auto labels = shown[1]->findChildren<QLabel*>();
    // All label texts are gathered first, so the test does not depend on how the labels are
    // arranged and a failure can print them.
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Rad / ruke • m²"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("12,50 KM"))) << texts.join(u'|').toStdString();
    QStringList menu;
    for (const QAction* action : shown[1]->menuButton()->popupMenu()->actions())
        menu << action->data().toString();
    // The order counts as well as the names: these tests pick menu entries by position, 0 for edit
    // and 1 for delete.
    EXPECT_EQ(menu, (QStringList{QStringLiteral("edit"), QStringLiteral("delete")}));

    // Deleting from the menu: the entry goes, the others stay in order.
    shown[0]->menuButton()->popupMenu()->actions()[1]->trigger();
    // Waits because the card that owns the menu is itself among those replaced, and the event loop
    // may have to run before it is gone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return cards().size() == 1; }));
    EXPECT_EQ(page->workingPrices()[0].name, QStringLiteral("Tiling"));
    // Called directly, the deletion shows at once, so the next check does not wait.
    page->_deletePrice(0);
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(shows(page, text::trc("newPrice")));
}

TEST_F(SettingsPageTest, PriceCardMenuOpensBesideThePartOfTheCardInView) {
    // Thirty entries make the list far longer than the window, so there is room to scroll a card
    // to the lower edge.
    PriceList prices;
    for (int i = 0; i < 30; ++i)
        prices.append(price(QByteArray("Entry ").append(QByteArray::number(i)).constData()));
    open({}, prices);
    // A window that fits on the (offscreen) screen, so that only the program places the menu.
    navigator->move(0, 0);
    navigator->resize(700, 560);
    // Positions on the screen are only meaningful once the window is really up, so this comes
    // before the two rectangles are taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator));
    QScrollArea* scroll = page->scrollArea();
    const QWidget* viewport = scroll->viewport();
    const QRect window(navigator->mapToGlobal(QPoint(0, 0)), navigator->size());
    // The part of the screen the scrolled list can be seen in, in the same global coordinates as
    // the menu.
    const QRect list(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());

    struct Case {
        const char* what;
        int card;
        // How much of the ⋮ button stays above the list's lower edge.
        double buttonShown;
    };
    for (const Case& c : {Case{"half the button below the list's edge", 20, 0.5},
                          Case{"the whole card shown at the list's edge", 20, 1.0},
                          Case{"the second card with the list scrolled to its top", 1, 1.0}}) {
        SCOPED_TRACE(c.what);
        ui::MenuButton* button = cards()[c.card]->menuButton();
        // The button's top within the scrolled content. Scrolling to top + shown height - viewport
        // height puts the list's lower edge at that share of the button: with a top of 1500, a
        // height of 40, a share of 0.5 and a viewport of 500, the value is 1020 and the edge falls
        // at 1520, halfway down the button.
        const int buttonTop = button->mapTo(scroll->widget(), QPoint(0, 0)).y();
        // (A value below the scroll bar's least scrolls to the top.)
        scroll->verticalScrollBar()->setValue(buttonTop + int(button->height() * c.buttonShown) - viewport->height());
        // Lets the scrolling and any pending layout take effect before positions are read.
        QCoreApplication::processEvents();

        button->showPopupMenu();
        QMenu* menu = button->popupMenu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        const QRect shown = menu->geometry();
        // Cut down to the list's visible area, so a button half below the edge counts only with
        // its upper half.
        const QRect buttonSeen = QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) & list;
        // Inside the window, and right under or right over what the user sees of the button.
        EXPECT_TRUE(window.contains(shown)) << shown.y() << " " << shown.height();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: for a button seen
        // in rows 100 to 119, a menu below starts at 120 and a menu above ends at 99.
        EXPECT_TRUE(shown.top() == buttonSeen.bottom() + 1 || shown.bottom() + 1 == buttonSeen.top())
            << "menu " << shown.top() << ".." << shown.bottom() << ", button seen " << buttonSeen.top() << ".."
            << buttonSeen.bottom();
        // The menu has to be gone before the next case scrolls, or its wait for a visible menu
        // could be met by this one.
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    }
}

TEST_F(SettingsPageTest, AddedEntryGoesToTheEndAndAnEditedOneKeepsItsPlace) {
    open({}, {price("A"), price("B"), price("C")});
    // Answers the editor on top (a name saves it, none leaves it by back) and waits until the
    // settings screen has taken the answer: the editor is deleted only after that.
    auto answerEditor = [this](const char* name) {
        // An ASSERT inside a lambda leaves only the lambda, so after a failure here the test
        // itself goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return qobject_cast<PriceEditorPage*>(navigator->topPage()); }));
        // A QPointer, since the wait below recognises the end of the editor by this pointer
        // turning null.
        QPointer<ui::Page> editor = navigator->topPage();
        if (name) {
            named<QLineEdit>(editor, text::trc("priceName"))->setText(QString::fromUtf8(name));
            QTest::mouseClick(named<QPushButton>(editor, text::trc("saveItem")), Qt::LeftButton);
        } else {
            editor->goBack();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }));
    };
    // Reads the page's working list, not the cards, which are checked separately below.
    auto names = [this] {
        QStringList names;
        for (const PriceItem& item : page->workingPrices())
            names << item.name;
        return names;
    };
    // Each entry stays the stored entry it was through editing; a new one is an entry of its own.
    auto ids = [this] {
        QStringList ids;
        for (const PriceItem& item : page->workingPrices())
            ids << item.id;
        return ids;
    };

    QTest::mouseClick(named<QToolButton>(page, text::trc("newPrice")), Qt::LeftButton);
    answerEditor("D");
    // Runs after D was added, so this also shows that an edit in the middle leaves the new last
    // entry alone.
    cards()[1]->menuButton()->popupMenu()->actions()[0]->trigger(); // edit B
    answerEditor("B2");
    EXPECT_EQ(names(), (QStringList{u"A"_s, u"B2"_s, u"C"_s, u"D"_s}));
    // B was renamed to B2 and still has the id "b": an edit changes the stored entry and does not
    // replace it.
    EXPECT_EQ(ids().mid(0, 3), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // The new entry's id is not known in advance, so it is only required to exist and to differ
    // from the other three.
    EXPECT_FALSE(ids()[3].isEmpty());
    EXPECT_FALSE(QStringList({u"a"_s, u"b"_s, u"c"_s}).contains(ids()[3]));
    ASSERT_EQ(cards().size(), 4);
    EXPECT_EQ(cards()[1]->accessibleName(), u"B2"_s);
    EXPECT_EQ(cards()[3]->accessibleName(), u"D"_s);

    // Leaving the editor by back must change nothing, neither the entry nor the order.
    page->_editPrice(0);
    answerEditor(nullptr);
    EXPECT_EQ(names(), (QStringList{u"A"_s, u"B2"_s, u"C"_s, u"D"_s}));
}

TEST_F(SettingsPageTest, OrderScreenResultReplacesTheListAndBackKeepsIt) {
    open({}, {price("A"), price("B"), price("C")});
    // Back comes first, on the same settings screen, so the saving round can only succeed from an
    // unchanged A, B, C.
    for (const bool save : {false, true}) {
        QTest::mouseClick(named<QToolButton>(page, text::trc("priceOrder")), Qt::LeftButton);
        QPointer<PriceOrderPage> order = qobject_cast<PriceOrderPage*>(navigator->topPage());
        ASSERT_TRUE(order);
        order->listView()->setCurrentIndex(order->listView()->model()->index(0, 0));
        // Alt and the down arrow turn A, B, C into B, A, C in both rounds; only the way out
        // differs.
        QTest::keyClick(order->listView(), Qt::Key_Down, Qt::AltModifier);
        if (save)
            QTest::mouseClick(named<QPushButton>(order, text::trc("saveOrder")), Qt::LeftButton);
        else
            order->goBack();
        // The order screen is gone once the settings screen has taken its answer, so the list is
        // not read too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return order.isNull(); }));
        EXPECT_EQ(page->workingPrices()[0].name, save ? u"B"_s : u"A"_s);
        // The id moves with the name, so whole entries change places.
        EXPECT_EQ(page->workingPrices()[0].id, save ? u"b"_s : u"a"_s);
        EXPECT_EQ(cards()[0]->accessibleName(), save ? u"B"_s : u"A"_s);
    }
}

TEST_F(SettingsPageTest, ChoosingALanguageAppliesItAtOnce) {
    CompanySettings given;
    given.language = AppLanguage::hr;
    open(given);
    auto* box = named<QComboBox>(page, text::trc("language"));
    ASSERT_NE(box, nullptr);
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    // Each language is written in its own words, whatever the current one is. The order matters
    // because the tests pick languages by position.
    EXPECT_EQ(names, (QStringList{u"Hrvatski"_s, u"English"_s, u"Deutsch"_s, u"Italiano"_s, u"Slovenščina"_s}));
    EXPECT_EQ(box->currentIndex(), 0);

    // Scrolling the screen with the mouse wheel over the drop-down does not pick a language.
    QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers the event to the drop-down directly and returns once it is handled, so
    // the checks need no wait. The angle of -120 is one notch of the wheel, enough to move an
    // ordinary drop-down to its next entry.
    QCoreApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(languages.empty());

    test::choose(box, 2);
    // Compares the whole list, so a choice reported twice would be caught as well as one not
    // reported.
    EXPECT_EQ(languages, std::vector<AppLanguage>{AppLanguage::de});
    EXPECT_EQ(page->workingSettings().language, AppLanguage::de);
    EXPECT_EQ(box->currentIndex(), 2);
}

} // namespace

TEST_F(SettingsPageTest, OnATallWindowTheNoteFieldDoesNotStretch) {
    open();
    // Far taller than the form needs, so there is spare room for the layout to hand out.
    navigator->resize(900, 2400);
    QCoreApplication::processEvents();
    auto* note = page->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(note);
    const QLabel* label = nullptr;
    // The note's label is recognised as the one whose buddy is the text field, so the check does
    // not depend on the wording.
    for (const QLabel* candidate : page->findChildren<QLabel*>()) {
        if (candidate->buddy() == note)
            label = candidate;
    }
    ASSERT_TRUE(label);
    // The labelled field takes the room it needs; a tall window's spare room goes below the form.
    const QWidget* field = label->parentWidget();
    // The label's parent holds the label and its input together. Its height must equal the size
    // hint, which means it took no share of the spare room.
    EXPECT_EQ(field->height(), field->sizeHint().height());
    // The text field is checked too, since it could have grown inside its container.
    EXPECT_EQ(note->height(), note->minimumHeight());
}
