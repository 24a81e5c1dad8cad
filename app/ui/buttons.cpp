/*
 * Builds the wide action button and the bottom bar that holds it. Both are returned without a
 * parent, so the caller has to put them into a widget or layout that takes ownership.
 */
#include "buttons.h"

#include "icons.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace merivo::ui {

QPushButton* filledButton(const QIcon& icon, const QString& text) {
    auto* button = new QPushButton(icons::tinted(icon, theme::onPrimary()), text);
    button->setObjectName(QStringLiteral("filledButton"));
    button->setIconSize(QSize(20, 20));
    button->setMinimumHeight(44);
    return button;
}

QWidget* bottomBarWith(QWidget* button) {
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 10, 16, 10);
    // The layout makes the button a child of the bar, which then deletes it.
    layout->addWidget(button);
    return bar;
}

} // namespace merivo::ui
