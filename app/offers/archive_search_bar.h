#pragma once

#include "archive_filter.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace merivo {

// The controls above the archive list: the search field, the month, year and status filters and
// the count of the offers shown. Esc in the search field clears what was typed (an empty field lets
// Esc go back as everywhere else); Down or Enter there moves the keyboard on to the list.
class ArchiveSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveSearchBar(QWidget* parent = nullptr);

    ArchiveCriteria criteria() const;
    // The years the year filter offers, newest first; the year chosen stays chosen if it is among them.
    void setYears(const QList<int>& years);
    void setCount(qsizetype shown, qsizetype total);
    // Puts the keyboard in the search field with what was typed selected.
    void focusSearch();
    void retranslate();

    QLineEdit* searchField() const { return m_search; }
    QComboBox* monthFilter() const { return m_month; }
    QComboBox* yearFilter() const { return m_year; }
    QComboBox* statusFilter() const { return m_status; }
    QLabel* countLabel() const { return m_count; }

signals:
    void criteriaChanged();
    // Down or Enter in the search field.
    void listWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_search;
    QComboBox* m_month;
    QComboBox* m_year;
    QComboBox* m_status;
    QLabel* m_count;
};

} // namespace merivo
