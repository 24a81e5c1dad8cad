/*
 * Gathers a search field and three combo boxes into one ArchiveCriteria and signals when one of
 * them changes. The filter values live in each entry's item data and the texts are only labels, so
 * a language change rewrites them without touching the choice. ArchivePage reads criteria() on
 * criteriaChanged and feeds back the years and counts. An event filter on the search field handles
 * the keys that clear it or hand the keyboard to the list.
 */
#include "archive_search_bar.h"

#include "archive_model.h"

#include "core/catalogue.h"
#include "ui/form_combo_box.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace merivo {

namespace {

// Croatian leaves the switch by its break, and a value without a case of its own reaches the same
// return.
QLocale localeOf(AppLanguage language) {
    switch (language) {
    case AppLanguage::en:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case AppLanguage::de:
        return QLocale(QLocale::German, QLocale::Germany);
    case AppLanguage::it:
        return QLocale(QLocale::Italian, QLocale::Italy);
    case AppLanguage::sl:
        return QLocale(QLocale::Slovenian, QLocale::Slovenia);
    case AppLanguage::hr:
        break;
    }
    return QLocale(QLocale::Croatian, QLocale::Croatia);
}

// The month's name as it stands alone in the interface language, with a capital letter.
QString monthName(int month) {
    // QLocale gives an empty name for a month outside 1 to 12, and an empty string has no first
    // letter to raise.
    QString name = localeOf(currentAppLanguage).standaloneMonthName(month, QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

ui::FormComboBox* filterBox() {
    auto* box = new ui::FormComboBox;
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

} // namespace

ArchiveSearchBar::ArchiveSearchBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("archiveSearchBar"));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("archiveSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(ui::icons::search(), QLineEdit::LeadingPosition);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &ArchiveSearchBar::criteriaChanged);

    m_month = filterBox();
    m_month->setObjectName(QStringLiteral("monthFilter"));
    // Entry 0 stands for all months and month n sits at index n with n as its data; retranslate()
    // relies on that match when it fills in the texts.
    m_month->addItem(QString(), 0);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QString(), month);
    m_year = filterBox();
    m_year->setObjectName(QStringLiteral("yearFilter"));
    m_year->addItem(QString(), 0);
    m_status = filterBox();
    m_status->setObjectName(QStringLiteral("statusFilter"));
    m_status->addItem(QString(), QString());
    for (OfferStatus status : allOfferStatuses)
        m_status->addItem(QString(), statusCode(status));
    // Connected after filling, because the first entry added to an empty combo box becomes current
    // and would already emit criteriaChanged.
    for (QComboBox* box : {m_month, m_year, m_status})
        connect(box, &QComboBox::currentIndexChanged, this, &ArchiveSearchBar::criteriaChanged);

    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("archiveCount"));

    auto* filters = new QHBoxLayout;
    filters->setSpacing(8);
    filters->addWidget(m_month);
    filters->addWidget(m_year);
    filters->addWidget(m_status);
    filters->addStretch();
    filters->addWidget(m_count);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 4);
    column->setSpacing(8);
    column->addWidget(m_search);
    column->addLayout(filters);
    retranslate();
}

ArchiveCriteria ArchiveSearchBar::criteria() const {
    ArchiveCriteria criteria;
    criteria.query = m_search->text();
    criteria.month = m_month->currentData().toInt();
    criteria.year = m_year->currentData().toInt();
    const QString status = m_status->currentData().toString();
    if (!status.isEmpty())
        criteria.status = statusFromCode(status);
    return criteria;
}

void ArchiveSearchBar::setYears(const QList<int>& years) {
    const int chosen = m_year->currentData().toInt();
    // Removing the chosen entry moves the selection, which would emit criteriaChanged in the
    // middle of the rebuild. The blocker silences only the combo box; the emit at the end comes
    // from this object and still goes out.
    const QSignalBlocker quiet(m_year);
    while (m_year->count() > 1)
        m_year->removeItem(1);
    for (int year : years)
        m_year->addItem(QString::number(year), year);
    // With 2022 chosen and the years 2024 and 2023, findData gives -1, so the filter falls back to
    // entry 0 and announces it; with 2023 chosen it gives 2 and nothing is emitted.
    const int index = m_year->findData(chosen);
    m_year->setCurrentIndex(index >= 0 ? index : 0);
    if (index < 0 && chosen != 0)
        emit criteriaChanged(); // the year chosen has no offers any more
}

void ArchiveSearchBar::setCount(qsizetype shown, qsizetype total) {
    m_count->setText(text::trc("shownCount").arg(shown).arg(total));
}

void ArchiveSearchBar::focusSearch() {
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void ArchiveSearchBar::retranslate() {
    m_search->setPlaceholderText(text::trc("searchOffers"));
    m_search->setAccessibleName(text::trc("searchOffers"));
    m_month->setAccessibleName(text::trc("month"));
    m_month->setItemText(0, text::trc("allMonths"));
    for (int month = 1; month <= 12; ++month)
        m_month->setItemText(month, monthName(month));
    m_year->setAccessibleName(text::trc("year"));
    m_year->setItemText(0, text::trc("allYears"));
    m_status->setAccessibleName(text::trc("offerStatus"));
    m_status->setItemText(0, text::trc("allStatuses"));
    for (int i = 1; i < m_status->count(); ++i)
        m_status->setItemText(i, statusText(statusFromCode(m_status->itemData(i).toString())));
}

bool ArchiveSearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_search || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Esc clears what was typed; only an empty field lets it go back.
    if (key->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
        // Esc arrives twice: accepting the ShortcutOverride makes Qt deliver it as a KeyPress
        // instead of triggering a shortcut. If the first event cleared the text, the second would
        // find an empty field and let Esc go back.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_search->clear();
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        emit listWanted();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace merivo
