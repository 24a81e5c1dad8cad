#pragma once

#include <QAbstractButton>
#include <QIcon>

#include <functional>

class QLabel;

namespace merivo::ui {

// One entry of a menu: a card with a round badge, a title, a subtitle and a chevron. Clicking it,
// or Enter / Space while it has the focus, runs its action. It is a button, so screen readers
// announce it as one, named after its title.
class MenuCard : public QAbstractButton {
    Q_OBJECT
public:
    MenuCard(const QIcon& icon, const QString& title, const QString& subtitle, std::function<void()> action,
             QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
};

} // namespace merivo::ui
