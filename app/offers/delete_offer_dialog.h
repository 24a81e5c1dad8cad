#pragma once

#include "core/app_language.h"

#include <QDialog>

class QPushButton;

namespace merivo {

// Asks whether to delete an offer. Accepted means yes; rejected (cancel, Esc, closing) means no.
class DeleteOfferDialog : public QDialog {
    Q_OBJECT
public:
    DeleteOfferDialog(const QString& offerNumber, QWidget* parent = nullptr);
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    QPushButton* m_cancel;
    QPushButton* m_delete;
};

// "<appTitle> <number> <closing phrase>", the closing phrase spelled in the current language.
QString offerDeletedMessage(const QString& offerNumber, AppLanguage language);

} // namespace merivo
