#include "page.h"

#include "elided_label.h"
#include "icons.h"
#include "message_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo::ui {

Page::Page(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("page"));

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleLayout = new QHBoxLayout(m_titleBar);
    m_titleLayout->setContentsMargins(8, 8, 12, 8);
    m_titleLayout->setSpacing(8);

    m_backButton = new QToolButton(m_titleBar);
    m_backButton->setIcon(icons::back());
    m_backButton->setIconSize(QSize(24, 24));
    m_backButton->setToolTip(QStringLiteral("Back"));
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    m_backButton->setAutoRaise(true);
    connect(m_backButton, &QToolButton::clicked, this, &Page::goBack);
    m_titleLayout->addWidget(m_backButton);

    m_titleLabel = new ElidedLabel(m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("pageTitle"));
    m_titleLayout->addWidget(m_titleLabel, 1);

    // The body's column keeps a readable width on a wide window and stays centred in it.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("pageBody"));
    auto* centring = new QHBoxLayout(m_body);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(m_body);
    column->setObjectName(QStringLiteral("pageColumn"));
    column->setMaximumWidth(maximumBodyWidth);
    centring->addWidget(column);
    m_bodyLayout = new QVBoxLayout(column);
    m_bodyLayout->setContentsMargins(16, 16, 16, 16);
    m_bodyLayout->setSpacing(12);
    m_bodyLayout->setAlignment(Qt::AlignTop);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(m_body);

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    m_outerLayout->addWidget(m_titleBar);
    m_outerLayout->addWidget(m_scrollArea, 1);

    // Over the page, outside its layout: a message never moves or shrinks the content.
    m_messageBar = new MessageBar(this);
}

Page::~Page() {
    // Whoever awaits this page must not wait forever when it goes away unanswered.
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
}

void Page::setTitle(const QString& title) {
    m_titleLabel->setFullText(title);
    setWindowTitle(title);
    setAccessibleName(title);
}

QString Page::title() const {
    return m_titleLabel->fullText();
}

void Page::setTitleStyle(const QString& styleSheet) {
    m_titleLabel->setStyleSheet(styleSheet);
}

void Page::setTitleLeading(QWidget* widget) {
    widget->setParent(m_titleBar);
    m_titleLayout->insertWidget(m_titleLayout->indexOf(m_titleLabel), widget);
}

QToolButton* Page::addTitleAction(const QIcon& icon, const QString& tooltip, std::function<void()> action) {
    auto* button = new QToolButton(m_titleBar);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    m_titleLayout->addWidget(button);
    return button;
}

void Page::setBackVisible(bool visible) {
    m_backButton->setVisible(visible);
}

void Page::setTitleBarVisible(bool visible) {
    m_titleBar->setVisible(visible);
}

void Page::clearBody() {
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* layout = item->layout())
            delete layout;
        delete item;
    }
}

void Page::setFillWidget(QWidget* widget) {
    if (m_fillWidget)
        delete m_fillWidget;
    m_fillWidget = widget;
    m_scrollArea->setVisible(widget == nullptr);
    if (widget)
        m_outerLayout->insertWidget(m_outerLayout->indexOf(m_scrollArea) + 1, widget, 1);
}

void Page::setBottomBar(QWidget* bar) {
    if (m_bottomBar)
        delete m_bottomBar;
    m_bottomBar = bar;
    m_messageBar->floatAbove(bar);
    if (!bar)
        return;
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    m_outerLayout->addWidget(bar);
}

void Page::showMessage(const QString& text, int milliseconds) {
    m_messageBar->showMessage(text, milliseconds);
}

void Page::showMessage(const QString& text, const QString& actionText, std::function<void()> action) {
    m_messageBar->showMessage(text, messageWithActionMilliseconds, actionText, std::move(action));
}

void Page::finishWith(std::any result) {
    if (m_finished)
        return;
    m_result = std::move(result);
    finish();
}

void Page::goBack() {
    if (m_finished)
        return;
    m_result.reset();
    finish();
}

void Page::finish() {
    m_finished = true;
    emit finished();
}

void Page::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace merivo::ui
