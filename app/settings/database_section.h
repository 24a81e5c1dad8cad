#pragma once

#include "platform/database_choice.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace merivo {

namespace ui {
class LabelledField;
class SectionHeading;
} // namespace ui

namespace settings {

// The words the settings screen says about a connection attempt, in the current language.
QString connectionReportText(const platform::ConnectionReport& report);

// The settings screen's "Database" section: this computer's own file, or the firm's shared
// server with its address, database, user and (optionally) a password for the keyring. The
// choice belongs to this computer, not to the shared data, so it is kept at once with its own
// button rather than with the company settings.
class DatabaseSection : public QWidget {
    Q_OBJECT
public:
    // `showMessage` puts a short message at the bottom of the screen.
    DatabaseSection(platform::DatabaseSettings& service, std::function<void(const QString&)> showMessage,
                    QWidget* parent = nullptr);

    // The choice as the form stands.
    platform::DatabaseChoice formChoice() const;

    // Connects with what the form says and shows the verdict under the buttons.
    QCoro::Task<> _testConnection();
    // Keeps the choice for the next start, and a typed password in the keyring.
    QCoro::Task<> _useDatabase();

    void retranslate();

private:
    QLineEdit* lineEdit(const QString& text);
    ui::LabelledField* labelled(QWidget* control);
    void showServerFields();

    platform::DatabaseSettings& m_service;
    std::function<void(const QString&)> m_showMessage;

    ui::SectionHeading* m_heading = nullptr;
    QLabel* m_hint = nullptr;
    QRadioButton* m_thisComputer = nullptr;
    QRadioButton* m_sharedServer = nullptr;
    QWidget* m_serverFields = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_requireTls = nullptr;
    QLabel* m_passwordHint = nullptr;
    QList<std::pair<ui::LabelledField*, const char*>> m_fields;
    QPushButton* m_testButton = nullptr;
    QPushButton* m_useButton = nullptr;
    QLabel* m_verdict = nullptr;
    // The last verdict shown, kept so it can be said again in another language.
    std::optional<platform::ConnectionReport> m_lastReport;
    bool m_testing = false;
};

} // namespace settings
} // namespace merivo
