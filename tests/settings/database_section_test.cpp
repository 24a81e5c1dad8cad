// The settings screen's "Database" section with a fake of the service: what it shows, what it
// keeps, and how it words each connection verdict.

#include "settings/database_section.h"
#include "settings/settings_page.h"

#include "screen_driving.h"

#include "core/catalogue.h"
#include "fakes/held_call.h"
#include "fakes/wait_for_task.h"
#include "ui/message_bar.h"
#include "ui/navigator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace merivo;
using merivo::platform::ConnectionReport;
using merivo::platform::ConnectionVerdict;
using merivo::platform::DatabaseChoice;
using merivo::platform::SharedServer;
using merivo::test::named;
using merivo::test::shows;

namespace {

// Holds its answers in public fields that a test sets beforehand, and records the calls that carry
// a password so that a test can count and inspect them.
class FakeDatabaseSettings : public platform::DatabaseSettings {
public:
    DatabaseChoice choice() override { return stored; }
    std::optional<QString> setChoice(const DatabaseChoice& choice) override {
        // A refusal returns before the assignment, so the stored choice stays as it was. No value
        // means success.
        if (refusal)
            return refusal;
        stored = choice;
        return std::nullopt;
    }
    QCoro::Task<ConnectionReport> testConnection(SharedServer server, QString password) override {
        // Recorded before the wait, so a call counts as soon as it is made, even while it is being
        // held. Server and password are taken by value and stay valid across the suspension.
        tested.append({server, password});
        co_await held.pass();
        // Read after the wait, so a report changed while the call is held is the one returned.
        co_return report;
    }
    QCoro::Task<bool> rememberPassword(SharedServer server, QString password) override {
        remembered.append({server, password});
        // The call is recorded even when the answer is false, so a test can see that the password
        // was offered to a keyring that did not take it.
        co_return keyringRuns;
    }

    DatabaseChoice stored;
    std::optional<QString> refusal;
    ConnectionReport report;
    bool keyringRuns = true;
    test::HeldCall held;
    QList<std::pair<SharedServer, QString>> tested;
    QList<std::pair<SharedServer, QString>> remembered;
};

// Set the service's fields, call open(), then drive the controls and read the outcome from the
// service, verdict() or message(). The service is a fixture member and outlives the screen, which
// TearDown deletes first.
class DatabaseSectionTest : public ::testing::Test {
public:
    void SetUp() override { currentAppLanguage = AppLanguage::en; }
    void TearDown() override {
        // Deleting a null pointer does nothing, so a test may close the screen itself, provided it
        // also sets navigator to nullptr. Otherwise the screen would be deleted twice.
        delete navigator;
        currentAppLanguage = AppLanguage::hr;
    }

    void open() {
        navigator = new ui::Navigator;
        navigator->setRoot(new ui::Page);
        navigator->resize(900, 800);
        // Showing the window matters for message(): a widget counts as visible only when its
        // parents are shown too. The qualified name calls QWidget's own show, whatever Navigator
        // declares under that name.
        navigator->QWidget::show();
        page = new SettingsPage(
            {}, {}, [](AppLanguage) {}, nullptr, *navigator);
        page->addDatabaseSection(service);
        navigator->push<SettingsResult>(page);
        section = page->databaseSection();
    }

    // Controls are looked up by their text in the current language, so the language must be the
    // one the screen was worded in.
    template <typename T = QWidget> T* control(const char* key) const { return named<T>(section, text::trc(key)); }
    // Found by object name, because the label's text is the very thing that changes.
    QString verdict() const { return section->findChild<QLabel*>(QStringLiteral("connectionVerdict"))->text(); }
    // A hidden bar reads as an empty string, so waiting for a non-empty message also waits for the
    // bar to appear.
    QString message() const { return page->messageBar()->isVisible() ? page->messageBar()->text() : QString(); }

    FakeDatabaseSettings service;
    // Deleting the navigator closes the screen; page and section are not deleted separately and
    // must not be used afterwards.
    ui::Navigator* navigator = nullptr;
    SettingsPage* page = nullptr;
    settings::DatabaseSection* section = nullptr;
};

} // namespace

TEST_F(DatabaseSectionTest, TheServerFieldsShowOnlyForTheSharedServerAndTheFormIsKeptAsTyped) {
    // Only the server is filled in and useSharedServer is left alone, so the form opens on "this
    // computer" while still remembering these values.
    service.stored.server = {QStringLiteral("ured"), 5433, QStringLiteral("firma"), QStringLiteral("ana"), false};
    open();
    EXPECT_TRUE(control<QRadioButton>("thisComputer")->isChecked());
    EXPECT_FALSE(shows(section, text::trc("serverHost")));
    EXPECT_FALSE(control("testConnection")->isEnabled());

    control<QRadioButton>("sharedServer")->click();
    ASSERT_TRUE(shows(section, text::trc("serverHost")));
    EXPECT_EQ(control<QLineEdit>("serverHost")->text(), QStringLiteral("ured"));
    EXPECT_EQ(control<QSpinBox>("serverPort")->value(), 5433);
    // The surrounding spaces are typed on purpose: the host is expected to be stored as
    // "db.ured.local".
    control<QLineEdit>("serverHost")->setText(QStringLiteral("  db.ured.local "));
    control<QLineEdit>("databaseUser")->setText(QStringLiteral("marko"));
    control<QCheckBox>("requireTls")->click();
    control<QPushButton>("useDatabase")->click();

    EXPECT_TRUE(service.stored.useSharedServer);
    EXPECT_EQ(service.stored.server.host, QStringLiteral("db.ured.local"));
    // The database field was not touched, so the value loaded from the service has to come back
    // unchanged on saving.
    EXPECT_EQ(service.stored.server.database, QStringLiteral("firma"));
    EXPECT_EQ(service.stored.server.user, QStringLiteral("marko"));
    EXPECT_TRUE(service.stored.server.requireTls);
    EXPECT_TRUE(service.remembered.isEmpty()) << "no password was typed";
    // Without a password there is no keyring call to wait for, so the message can be read straight
    // after the click.
    EXPECT_EQ(message(), text::trc("databaseChoiceSaved"));
}

TEST_F(DatabaseSectionTest, APasswordGoesToTheKeyringOrNowhere) {
    service.stored.useSharedServer = true;
    for (const bool keyringRuns : {true, false}) {
        open();
        service.keyringRuns = keyringRuns;
        control<QLineEdit>("databasePassword")->setText(QStringLiteral("tajna"));
        control<QPushButton>("useDatabase")->click();
        // With a password the message depends on the answer of rememberPassword, so it is waited
        // for. Each round opens a new screen, whose bar starts empty; a reused one would still
        // show the previous message.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !message().isEmpty(); }));
        EXPECT_EQ(service.remembered.constLast().second, QStringLiteral("tajna"));
        EXPECT_EQ(message(), text::trc("databaseChoiceSaved") + QLatin1Char(' ') +
                                 text::trc(keyringRuns ? "passwordKept" : "noKeyring"));
        // The field is cleared whether or not the keyring took the password.
        EXPECT_EQ(control<QLineEdit>("databasePassword")->text(), QString());
        delete navigator;
        navigator = nullptr;
    }
}

TEST_F(DatabaseSectionTest, AChoiceThatCouldNotBeKeptSaysWhy) {
    service.refusal = QStringLiteral("cannot write /ro/database.ini");
    open();
    control<QRadioButton>("sharedServer")->click();
    control<QLineEdit>("databasePassword")->setText(QStringLiteral("tajna"));
    control<QPushButton>("useDatabase")->click();
    EXPECT_EQ(message(), text::trc("databaseChoiceNotSaved") + QStringLiteral(": cannot write /ro/database.ini"));
    // The choice is saved first, and a refusal ends the save there, so the typed password is never
    // offered to the keyring.
    EXPECT_TRUE(service.remembered.isEmpty());
}

// The report's detail is shown for just two of the verdicts, appended after a colon:
// UnsafePasswordFile names the file and Other gives the reason. For WrongPassword and OlderSchema
// a detail is supplied but must not appear.
TEST_F(DatabaseSectionTest, EachVerdictIsSaidInPlainWordsAndAgainInANewLanguage) {
    service.stored.useSharedServer = true;
    open();
    const struct {
        ConnectionReport report;
        QString words;
    } cases[] = {
        {{ConnectionVerdict::Ready, {}}, text::trc("connectionReady")},
        {{ConnectionVerdict::Unreachable, {}}, text::trc("serverUnreachable")},
        {{ConnectionVerdict::WrongPassword, QStringLiteral("FATAL: …")}, text::trc("wrongPassword")},
        {{ConnectionVerdict::NoSuchDatabase, {}}, text::trc("noSuchDatabase")},
        {{ConnectionVerdict::OlderSchema, QStringLiteral("1")}, text::trc("connectionOlderSchema")},
        // What the user's rights allow is said in plain words, never as a failed connection.
        {{ConnectionVerdict::NoReadRight, {}}, text::trc("connectionNoReadRight")},
        {{ConnectionVerdict::CannotSetUp, {}}, text::trc("connectionCannotSetUp")},
        {{ConnectionVerdict::CannotUpgrade, QStringLiteral("1")}, text::trc("connectionCannotUpgrade")},
        {{ConnectionVerdict::ReadOnly, {}}, text::trc("connectionReadOnly")},
        {{ConnectionVerdict::UnsafePasswordFile, QStringLiteral("/home/ana/.pgpass")},
         text::trc("unsafePasswordFile") + QStringLiteral(": /home/ana/.pgpass")},
        {{ConnectionVerdict::Other, QStringLiteral("out of memory")},
         text::trc("connectionFailed") + QStringLiteral(": out of memory")},
    };
    for (const auto& c : cases) {
        service.report = c.report;
        // Called directly rather than through the button, so the task can be awaited and the
        // verdict is final on the next line.
        test::waitForTask(section->_testConnection());
        EXPECT_EQ(verdict(), c.words);
        // The verdict informs; the choice stays the user's (a bookkeeper uses a server they may only read).
        EXPECT_TRUE(control("useDatabase")->isEnabled());
    }
    // This test leaves stored.server untouched, so "merivo" is the database name used when none
    // has been set.
    EXPECT_EQ(service.tested.constLast().first.database, QStringLiteral("merivo"));

    currentAppLanguage = AppLanguage::de;
    QEvent change(QEvent::LanguageChange);
    // Changing the variable does not reword what is already on screen; the event does. sendEvent
    // delivers it at once, so the label can be read right after. The last case, Other, is still
    // showing, and its detail must survive the rewording.
    QCoreApplication::sendEvent(page, &change);
    EXPECT_EQ(verdict(), text::tr("connectionFailed", AppLanguage::de) + QStringLiteral(": out of memory"));
}

TEST_F(DatabaseSectionTest, WhileTestingTheButtonWaitsAndAClosedScreenIsLeftAlone) {
    service.stored.useSharedServer = true;
    // Holding before the click keeps the call suspended, which gives the test time to look at the
    // screen in between.
    service.held.hold();
    open();
    control<QPushButton>("testConnection")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.held.waiting(); }));
    EXPECT_EQ(verdict(), text::trc("testingConnection"));
    EXPECT_FALSE(control("testConnection")->isEnabled());
    // A click on a disabled button does nothing, so the service still sees a single call.
    control<QPushButton>("testConnection")->click();
    EXPECT_EQ(service.tested.size(), 1);

    delete navigator; // the screen closes while the server is still being asked
    navigator = nullptr;
    service.held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.held.waiting(); }));
    // Lets events that are already queued run before the test ends, while the service still
    // exists.
    QTest::qWait(0); // what the finished call hands on runs, and must not reach the closed screen
}
