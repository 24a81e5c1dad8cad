/*
 * Puts a save conflict into words and offers the possible answers as buttons, each with a hint
 * below it. Pressing a button stores its choice and accepts the dialog; the caller reads choice()
 * once the dialog has finished. Without a press the choice keeps its initial value, which saves
 * the user's version as a new offer.
 */
#include "offer_conflict_dialog.h"

#include "core/catalogue.h"
#include "core/offer_numbering.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace merivo {

QString offerConflictText(const StateStorage::OfferConflict& conflict) {
    // The time of the other save is shown in this computer's time zone.
    const QDateTime at = conflict.changedAt.toLocalTime();
    QString when = formatDate(at) + QLatin1Char(' ') + formatTime(at);
    if (!conflict.changedBy.isEmpty())
        when = conflict.changedBy + QStringLiteral(", ") + when;
    // Both values go into one arg() call, so a percent sign in the number or the name is not taken
    // for a placeholder. The conflict must carry the user's own version, since mine is read
    // unchecked.
    return text::trc("conflictSaved").arg(conflict.mine->number, when);
}

OfferConflictDialog::OfferConflictDialog(const StateStorage::OfferConflict& conflict, QWidget* parent)
    : QDialog(parent) {
    using Choice = StateStorage::ConflictChoice;
    setObjectName(QStringLiteral("offerConflictDialog"));
    setWindowTitle(text::trc("conflictTitle"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    auto* heading = new QLabel(text::trc("conflictTitle"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* content = new QLabel(offerConflictText(conflict) + u'\n' + text::trc("conflictQuestion"), this);
    content->setObjectName(QStringLiteral("dialogContent"));
    // Plain text keeps Qt from reading markup in the offer number or in the name of whoever saved.
    content->setTextFormat(Qt::PlainText);
    content->setWordWrap(true);
    column->addWidget(content);

    struct Answer {
        Choice choice;
        const char* label;
        const char* hint;
    };
    // The order here is the order of the buttons on screen: three answers when their version is
    // readable, otherwise two.
    std::vector<Answer> answers;
    // Their version can be kept only when it can be read.
    if (conflict.theirs)
        answers.push_back({Choice::KeepTheirs, "keepTheirs", "keepTheirsHint"});
    answers.push_back({Choice::SaveMineAsNew, "saveMineAsNew", "saveMineAsNewHint"});
    answers.push_back({Choice::Overwrite, "overwriteTheirs", "overwriteTheirsHint"});
    for (const Answer& answer : answers) {
        auto* button = new QPushButton(text::trc(answer.label), this);
        auto* hint = new QLabel(text::trc(answer.hint), this);
        hint->setWordWrap(true);
        hint->setTextFormat(Qt::PlainText);
        hint->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
        // The hint is a separate label, so a screen reader on the button gets its text this way.
        button->setAccessibleDescription(hint->text());
        column->addSpacing(6);
        column->addWidget(button);
        column->addWidget(hint);
        m_buttons.append({answer.choice, button});
        // The choice is captured by value because the answers vanish with the constructor. It is
        // stored before accept(), which emits finished and lets the waiting caller read it.
        connect(button, &QPushButton::clicked, this, [this, choice = answer.choice] {
            m_choice = choice;
            accept();
        });
    }
    // The answer that keeps everyone's work has the keyboard.
    QPushButton* keepBoth = button(Choice::SaveMineAsNew);
    // The pointer is never null here, as this answer is added in every case.
    keepBoth->setDefault(true);
    keepBoth->setFocus();
}

QPushButton* OfferConflictDialog::button(StateStorage::ConflictChoice choice) const {
    for (const auto& [each, button] : m_buttons) {
        if (each == choice)
            return button;
    }
    // Reached for KeepTheirs when their version could not be read and so got no button.
    return nullptr;
}

} // namespace merivo
