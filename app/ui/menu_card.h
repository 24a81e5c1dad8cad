#pragma once

#include <QAbstractButton>
#include <QIcon>

#include <functional>

class QLabel;

namespace merivo::ui {

// One entry of a menu: a card with a round badge, a title, a subtitle (and an optional note) and a chevron. Clicking
// it, or Enter / Space while it has the focus, runs its action. It is a button, so screen readers announce it as one,
// named after its title.
class MenuCard : public QAbstractButton {
    Q_OBJECT
public:
    MenuCard(const QIcon& icon, const QString& title, const QString& subtitle, std::function<void()> action,
             QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // A third line under the subtitle, in the badge's colour; hidden while empty.
    void setNote(const QString& note);
    QString title() const;
    QString subtitle() const;
    QString note() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_note;
};

} // namespace merivo::ui
