#pragma once

#include <QLabel>

namespace merivo::ui {

// A section heading inside a page body, in large heavy type.
class SectionHeading : public QLabel {
    Q_OBJECT
public:
    explicit SectionHeading(const QString& text, QWidget* parent = nullptr)
        : QLabel(text, parent) {
        setObjectName(QStringLiteral("sectionHeading"));
        setTextFormat(Qt::PlainText);
        setAccessibleName(text);
    }
    void setHeading(const QString& text) {
        setText(text);
        setAccessibleName(text);
    }
};

} // namespace merivo::ui
