/*
 * Cuts the text to the width the label has, again on each resize and each new text, and keeps the
 * whole string aside for the tooltip and for callers.
 */
#include "elided_label.h"

namespace merivo::ui {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : ElidedLabel(parent) {
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    setAccessibleName(text);
    setToolTip(QString());
    updateElided();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Width 0 lets a layout squeeze the label below the length of its text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateElided();
}

void ElidedLabel::updateElided() {
    const int available = contentsRect().width();
    const QString shown = available > 0 ? fontMetrics().elidedText(m_fullText, Qt::ElideRight, available) : m_fullText;
    // An unchanged result is not set again, which spares a needless layout pass while resizing.
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

} // namespace merivo::ui
