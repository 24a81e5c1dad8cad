/*
 * Asks for confirmation before an offer is deleted and words the message shown afterwards. The
 * dialog deletes nothing itself: its buttons only end it as accepted or rejected, and ArchivePage
 * waits for that result before calling its delete callback and showing the message.
 */
#include "delete_offer_dialog.h"

#include "core/catalogue.h"
#include "ui/buttons.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace merivo {

DeleteOfferDialog::DeleteOfferDialog(const QString& offerNumber, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("deleteOfferDialog"));
    setWindowTitle(text::trc("deleteOffer"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto* heading = new QLabel(text::trc("deleteOffer"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    auto* content = new QLabel(text::trc("deleteConfirm") + QLatin1Char(' ') + offerNumber + QLatin1Char('?'), this);
    content->setObjectName(QStringLiteral("dialogContent"));
    // The default format detects rich text, so an offer number that looked like markup would be
    // rendered instead of shown as typed.
    content->setTextFormat(Qt::PlainText);
    content->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(content);

    m_cancel = new QPushButton(text::trc("cancel"), this);
    m_cancel->setFlat(true);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    m_delete = ui::filledButton(ui::icons::remove(), text::trc("delete"));
    m_delete->setParent(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &QDialog::accept);
    // Enter alone must not delete: the safe answer has the keyboard.
    m_cancel->setDefault(true);
    // Buttons in a dialog are auto-default, so Enter presses the one with the focus; being the
    // default is not enough unless Cancel has the focus too.
    m_cancel->setFocus();
}

QString offerDeletedMessage(const QString& offerNumber, AppLanguage language) {
    QString closing;
    switch (language) {
    case AppLanguage::hr:
        closing = QStringLiteral("je obrisana.");
        break;
    case AppLanguage::de:
        closing = QStringLiteral("wurde gelöscht.");
        break;
    case AppLanguage::en:
        closing = QStringLiteral("was deleted.");
        break;
    case AppLanguage::it:
        closing = QStringLiteral("è stata eliminata.");
        break;
    // Slovenian has no case of its own and is worded here, as is a value the switch does not name.
    default:
        closing = QStringLiteral("je bila izbrisana.");
        break;
    }
    // For English and the number 12 this gives the application title followed by "12 was deleted."
    return text::tr("appTitle", language) + QLatin1Char(' ') + offerNumber + QLatin1Char(' ') + closing;
}

} // namespace merivo
