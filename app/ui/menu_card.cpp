/*
 * Draws one menu entry as a button whose face is made of child labels in a row layout. The labels
 * hold the texts, and the setters also copy them into the accessible name and description, so what
 * is seen and what is read out stay in step. Mouse, Space and Enter all end in the clicked signal,
 * which runs the action handed to the constructor.
 */
#include "menu_card.h"

#include "icons.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace merivo::ui {

MenuCard::MenuCard(const QIcon& icon, const QString& title, const QString& subtitle, std::function<void()> action,
                   QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("menuCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the card when the pointer enters or leaves, so a hover rule of the style
    // sheet can show.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setFixedSize(48, 48);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(icons::tinted(icon, theme::onPrimaryContainer()).pixmap(26, 26));

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("menuCardTitle"));
    // Plain text shows a title such as "<b>" as typed instead of reading it as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("menuCardSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("menuCardNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::primary().name()));
    m_note->hide();

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addWidget(m_note);

    auto* chevron = new QLabel(this);
    chevron->setPixmap(icons::chevronRight().pixmap(24, 24));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(16);
    row->addWidget(badge);
    row->addLayout(texts, 1);
    row->addWidget(chevron);

    // The action has to be callable, because it is run without a test for an empty function.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void MenuCard::setTitle(const QString& title) {
    m_title->setText(title);
    setAccessibleName(title);
}

void MenuCard::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    // The note is read out after the subtitle: "3 items" with the note "New" gives "3 items, New",
    // and without a note there is no comma.
    setAccessibleDescription(m_note->text().isEmpty() ? subtitle : subtitle + QStringLiteral(", ") + m_note->text());
}

void MenuCard::setNote(const QString& note) {
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // Rebuilds the description from the unchanged subtitle. The note's label must hold its new
    // text by now, since setSubtitle reads it from there.
    setSubtitle(m_subtitle->text());
}

QString MenuCard::note() const {
    return m_note->text();
}

QString MenuCard::title() const {
    return m_title->text();
}
QString MenuCard::subtitle() const {
    return m_subtitle->text();
}

// QAbstractButton leaves painting to its subclasses. Only the frame is drawn here, and the labels
// paint themselves over it.
void MenuCard::paintEvent(QPaintEvent*) {
    // The card's background and border come from the style sheet.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

QSize MenuCard::sizeHint() const {
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

// QAbstractButton handles Space by itself, so only Enter is added here.
void MenuCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace merivo::ui
