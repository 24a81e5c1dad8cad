/*
 * Builds the dialog and reports its result through one signal. Saving and discarding report first
 * and then accept; whatever rejects the dialog reports staying from one place, which accepting
 * does not pass, so each button gives one answer. Nothing is saved or discarded here: that is up
 * to the receiver of the signal.
 */
#include "leave_question.h"

#include "buttons.h"
#include "icons.h"

#include "core/catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace merivo::ui {

LeaveQuestion::LeaveQuestion(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("leaveQuestion"));
    setWindowTitle(text::trc("unsavedTitle"));
    setAccessibleName(text::trc("unsavedTitle"));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto* heading = new QLabel(text::trc("unsavedTitle"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    auto* content = new QLabel(text::trc("unsavedQuestion"), this);
    content->setObjectName(QStringLiteral("dialogContent"));
    content->setTextFormat(Qt::PlainText);
    content->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(content);

    m_stay = new QPushButton(text::trc("stay"), this);
    m_discard = new QPushButton(text::trc("discard"), this);
    m_save = filledButton(icons::save(), text::trc("save"));
    m_save->setParent(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_discard);
    buttons->addStretch();
    buttons->addWidget(m_stay);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, [this] {
        // The answer goes out before the dialog closes, so directly connected receivers run while
        // it is still open.
        emit answered(LeaveAnswer::save);
        accept();
    });
    connect(m_discard, &QPushButton::clicked, this, [this] {
        emit answered(LeaveAnswer::discard);
        accept();
    });
    connect(m_stay, &QPushButton::clicked, this, &QDialog::reject);
    // Esc, the window's close button and "stay" all end here.
    connect(this, &QDialog::rejected, this, [this] { emit answered(LeaveAnswer::stay); });
    // Enter saves while the keyboard stays on this button; moved to another button, Enter presses
    // that one.
    m_save->setDefault(true);
    m_save->setFocus();
}

} // namespace merivo::ui
