/*
 * Builds the form for choosing between a database on this computer and a shared server, and runs
 * the connection test. The stored choice fills the widgets once; after that the widgets hold the
 * state, and formChoice() reads them for both buttons. Testing and saving are coroutines that may
 * resume after the section is gone, so each checks a QPointer after waiting, before it touches a
 * member. m_testing and m_lastReport record where the test stands, and showServerFields() and
 * retranslate() derive the button state and the verdict text from them.
 */
#include "database_section.h"

#include "core/catalogue.h"
#include "ui/form_fields.h"
#include "ui/section_heading.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace merivo::settings {

using platform::ConnectionVerdict;

QString connectionReportText(const platform::ConnectionReport& report) {
    switch (report.verdict) {
    case ConnectionVerdict::Ready:
        return text::trc("connectionReady");
    case ConnectionVerdict::EmptyDatabase:
        return text::trc("connectionEmpty");
    case ConnectionVerdict::OlderSchema:
        return text::trc("connectionOlderSchema");
    case ConnectionVerdict::NewerSchema:
        return text::trc("connectionNewerSchema");
    case ConnectionVerdict::Unreachable:
        return text::trc("serverUnreachable");
    case ConnectionVerdict::WrongPassword:
        return text::trc("wrongPassword");
    case ConnectionVerdict::NoSuchDatabase:
        return text::trc("noSuchDatabase");
    case ConnectionVerdict::TlsUnavailable:
        return text::trc("tlsUnavailable");
    case ConnectionVerdict::NotAllowed:
        return text::trc("connectionNotAllowed");
    case ConnectionVerdict::NoReadRight:
        return text::trc("connectionNoReadRight");
    case ConnectionVerdict::CannotSetUp:
        return text::trc("connectionCannotSetUp");
    case ConnectionVerdict::CannotUpgrade:
        return text::trc("connectionCannotUpgrade");
    case ConnectionVerdict::ReadOnly:
        return text::trc("connectionReadOnly");
    case ConnectionVerdict::UnsafePasswordFile:
        return text::trc("unsafePasswordFile") + QStringLiteral(": ") + report.detail;
    // Leaves the switch for the general text below, where the report's detail has to explain the
    // failure.
    case ConnectionVerdict::Other:
        break;
    }
    return text::trc("connectionFailed") + QStringLiteral(": ") + report.detail;
}

DatabaseSection::DatabaseSection(platform::DatabaseSettings& service, std::function<void(const QString&)> showMessage,
                                 QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_showMessage(std::move(showMessage)) {
    setObjectName(QStringLiteral("databaseSection"));
    const platform::DatabaseChoice choice = m_service.choice();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    m_heading = new ui::SectionHeading(QString());
    layout->addWidget(m_heading);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    m_thisComputer = new QRadioButton;
    // The layout gives both buttons the same parent, and radio buttons with one parent exclude
    // each other, so checking one is enough.
    m_sharedServer = new QRadioButton;
    (choice.useSharedServer ? m_sharedServer : m_thisComputer)->setChecked(true);
    layout->addWidget(m_thisComputer);
    layout->addWidget(m_sharedServer);
    // Connected only after the initial choice is set, because the slot uses the server fields and
    // the test button, which do not exist yet. One button is enough to watch: toggled fires both
    // when it is checked and when it is unchecked.
    connect(m_sharedServer, &QRadioButton::toggled, this, &DatabaseSection::showServerFields);

    m_serverFields = new QWidget;
    auto* fields = new QVBoxLayout(m_serverFields);
    fields->setContentsMargins(24, 0, 0, 0);
    m_host = lineEdit(choice.server.host);
    m_port = new QSpinBox;
    // The range has to come before the value: a spin box starts with 0 to 99, so a stored port of
    // 5432 would be cut to 99.
    m_port->setRange(1, 65535);
    // A port is typed, never stepped through: without step buttons the field looks like its neighbours.
    m_port->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_port->setValue(choice.server.port);
    m_database = lineEdit(choice.server.database);
    m_user = lineEdit(choice.server.user);
    // The field starts empty, as the password is not filled in from the stored choice.
    m_password = lineEdit(QString());
    m_password->setEchoMode(QLineEdit::Password);
    const std::pair<QWidget*, const char*> controls[] = {{m_host, "serverHost"},
                                                         {m_port, "serverPort"},
                                                         {m_database, "databaseName"},
                                                         {m_user, "databaseUser"},
                                                         {m_password, "databasePassword"}};
    for (const auto& [control, labelKey] : controls) {
        ui::LabelledField* field = labelled(control);
        // The catalogue key is kept beside its field so that retranslate() can look the label up
        // again. Only the pointer is stored, so keys must be string literals or live as long as
        // the section.
        m_fields.append({field, labelKey});
        fields->addWidget(field);
    }
    m_passwordHint = new QLabel;
    m_passwordHint->setObjectName(QStringLiteral("hint"));
    m_passwordHint->setWordWrap(true);
    fields->addWidget(m_passwordHint);
    m_requireTls = new QCheckBox;
    m_requireTls->setChecked(choice.server.requireTls);
    fields->addWidget(m_requireTls);
    layout->addWidget(m_serverFields);

    auto* buttons = new QHBoxLayout;
    m_testButton = new QPushButton;
    m_testButton->setMinimumHeight(44);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_testButton, &QPushButton::clicked, this, [this] { _testConnection(); });
    buttons->addWidget(m_testButton, 1);
    m_useButton = new QPushButton;
    m_useButton->setMinimumHeight(44);
    connect(m_useButton, &QPushButton::clicked, this, [this] { _useDatabase(); });
    buttons->addWidget(m_useButton, 1);
    layout->addLayout(buttons);
    m_verdict = new QLabel;
    m_verdict->setObjectName(QStringLiteral("connectionVerdict"));
    m_verdict->setWordWrap(true);
    // The verdict can include detail from the report, so markup characters in it are shown as they
    // are.
    m_verdict->setTextFormat(Qt::PlainText);
    m_verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_verdict);

    // Makes the first pass that the toggled signal could not, now that the widgets it uses exist.
    // retranslate() then fills in the texts left empty above.
    showServerFields();
    retranslate();
}

QLineEdit* DatabaseSection::lineEdit(const QString& text) {
    auto* line = new QLineEdit(text);
    // Host, database and user names are not prose: an on-screen keyboard that capitalised or
    // completed them would change their meaning.
    line->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    return line;
}

ui::LabelledField* DatabaseSection::labelled(QWidget* control) {
    return new ui::LabelledField(QString(), control);
}

// Reads the form as it stands. Names are trimmed, so a pasted " db1 " becomes "db1". The password
// is not part of the choice; callers pass it separately and untrimmed, since spaces may belong to
// it.
platform::DatabaseChoice DatabaseSection::formChoice() const {
    platform::DatabaseChoice choice;
    choice.useSharedServer = m_sharedServer->isChecked();
    choice.server.host = m_host->text().trimmed();
    choice.server.port = m_port->value();
    choice.server.database = m_database->text().trimmed();
    choice.server.user = m_user->text().trimmed();
    choice.server.requireTls = m_requireTls->isChecked();
    return choice;
}

void DatabaseSection::showServerFields() {
    const bool shared = m_sharedServer->isChecked();
    m_serverFields->setVisible(shared);
    // Includes m_testing so that switching the radio buttons back and forth during a test does not
    // enable the button again.
    m_testButton->setEnabled(shared && !m_testing);
}

QCoro::Task<> DatabaseSection::_testConnection() {
    if (m_testing)
        co_return;
    QPointer<DatabaseSection> self(this);
    m_testing = true;
    m_testButton->setEnabled(false);
    // The old report goes before the wait starts: retranslate() looks at it first and would
    // otherwise put the previous verdict back over the "testing" text.
    m_lastReport.reset();
    m_verdict->setText(text::trc("testingConnection"));
    // The form is read before the wait, so edits made during the test do not affect it.
    const platform::ConnectionReport report =
        co_await m_service.testConnection(formChoice().server, m_password->text());
    // The pointer is null if the section was destroyed during the wait; no member may be used
    // then.
    if (!self)
        co_return;
    // Cleared before showServerFields(), which would otherwise leave the button disabled.
    m_testing = false;
    m_lastReport = report;
    m_verdict->setText(connectionReportText(report));
    showServerFields();
}

QCoro::Task<> DatabaseSection::_useDatabase() {
    QPointer<DatabaseSection> self(this);
    // Taken once, so the password is remembered for the server that was saved even if the fields
    // change during the wait.
    const platform::DatabaseChoice choice = formChoice();
    // A returned text means that saving failed: the user sees the reason, the keyring is not asked
    // and the typed password stays in the form.
    if (const std::optional<QString> problem = m_service.setChoice(choice)) {
        m_showMessage(text::trc("databaseChoiceNotSaved") + QStringLiteral(": ") + *problem);
        co_return;
    }
    QString message = text::trc("databaseChoiceSaved");
    const QString password = m_password->text();
    // The keyring is asked only for a shared server with a typed password. In other cases nothing
    // is awaited and the plain confirmation follows.
    if (choice.useSharedServer && !password.isEmpty()) {
        const bool kept = co_await m_service.rememberPassword(choice.server, password);
        if (!self)
            co_return;
        // A password the keyring did not take is dropped from the form too: it lives nowhere.
        m_password->clear();
        message += QLatin1Char(' ') + text::trc(kept ? "passwordKept" : "noKeyring");
    }
    m_showMessage(message);
}

void DatabaseSection::retranslate() {
    m_heading->setHeading(text::trc("database"));
    m_hint->setText(text::trc("databaseHint"));
    for (const auto& [field, labelKey] : m_fields)
        field->setLabel(text::trc(labelKey));
    m_passwordHint->setText(text::trc("passwordHint"));
    const std::pair<QAbstractButton*, const char*> buttons[] = {{m_thisComputer, "thisComputer"},
                                                                {m_sharedServer, "sharedServer"},
                                                                {m_requireTls, "requireTls"},
                                                                {m_testButton, "testConnection"},
                                                                {m_useButton, "useDatabase"}};
    for (const auto& [button, key] : buttons) {
        button->setText(text::trc(key));
        button->setAccessibleName(text::trc(key));
    }
    // A finished report comes first, then a running test. With neither, the verdict label is left
    // alone.
    if (m_lastReport)
        m_verdict->setText(connectionReportText(*m_lastReport));
    else if (m_testing)
        m_verdict->setText(text::trc("testingConnection"));
}

} // namespace merivo::settings
