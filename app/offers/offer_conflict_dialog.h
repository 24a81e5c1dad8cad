#pragma once

#include "workspace/state_storage.h"

#include <QDialog>

class QPushButton;

namespace merivo {

// Asks whose version of an offer wins when someone else saved it after the user opened it, and
// says in plain words what each answer keeps. Closing the dialog without an answer keeps both
// versions (mine as a new offer): no one's work is lost by a dialog closed by mistake.
class OfferConflictDialog : public QDialog {
    Q_OBJECT
public:
    explicit OfferConflictDialog(const StateStorage::OfferConflict& conflict, QWidget* parent = nullptr);

    StateStorage::ConflictChoice choice() const { return m_choice; }
    QPushButton* button(StateStorage::ConflictChoice choice) const;

private:
    StateStorage::ConflictChoice m_choice = StateStorage::ConflictChoice::SaveMineAsNew;
    QList<std::pair<StateStorage::ConflictChoice, QPushButton*>> m_buttons;
};

// "Offer 03/12.26 was saved by someone else (ana@laptop, 15.12.2026. 14:05) ..." in the current language.
QString offerConflictText(const StateStorage::OfferConflict& conflict);

} // namespace merivo
