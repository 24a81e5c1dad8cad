/*
 * A drop-down that draws its own arrow over the styled field and describes itself to screen
 * readers. Constructing the first one installs an accessibility factory for the whole process;
 * when Qt later asks for an interface, the factory wraps these boxes and returns null for other
 * objects. The wrapper keeps no state of its own and reads the box afresh for each question.
 */
#include "form_combo_box.h"

#include "theme.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <mutex>

namespace merivo::ui {

namespace {

// The drop-down as a screen reader sees it: named by its label, its value the entry shown, the
// list of entries its one child (as Qt's own drop-down shows it), "press" opening that list.
class FormComboBoxAccessible : public QAccessibleWidget {
public:
    explicit FormComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && !box()->accessibleName().isEmpty())
            return box()->accessibleName();
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() || action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* formComboBoxAccessible(const QString& className, QObject* object) {
    // FormComboBox declares no Q_OBJECT, so Qt knows it by the name of its base class; the cast
    // tells it from a plain QComboBox.
    if (className == QLatin1String("QComboBox")) {
        if (auto* box = dynamic_cast<FormComboBox*>(object))
            return new FormComboBoxAccessible(box);
    }
    return nullptr;
}

} // namespace

FormComboBox::FormComboBox(QWidget* parent)
    : QComboBox(parent) {
    // Strong focus leaves out the wheel, which QComboBox accepts by default: otherwise turning the
    // wheel would first give the box the keyboard, and the focus test in wheelEvent would pass.
    setFocusPolicy(Qt::StrongFocus);
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(formComboBoxAccessible); });
}

void FormComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(isEnabled() ? theme::onSurfaceVariant() : theme::outlineVariant(), 1.6, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    // In a box of 200 by 40 the centre is (182, 20): the stroke runs from (177.5, 18) down to
    // (182, 22.5) and up to (186.5, 18).
    const QPointF centre(width() - 18.0, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-4.5, -2.0));
    chevron.lineTo(centre + QPointF(0, 2.5));
    chevron.lineTo(centre + QPointF(4.5, -2.0));
    painter.drawPath(chevron);
}

} // namespace merivo::ui
