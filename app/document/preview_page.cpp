/*
 * Shows an offer as a laid-out sheet and swaps it for a spinner while an export runs. Construction
 * creates the widgets, fills in their texts and then builds the sheet; a language change repeats
 * the last two steps on the same widgets. Each export is bracketed by beginExport and endExport,
 * which share the busy flag that lets one run at a time.
 */
#include "preview_page.h"

#include "core/catalogue.h"
#include "core/errors.h"
#include "offer_document.h"
#include "preview_spinner.h"
#include "preview_viewer.h"
#include "ui/icons.h"
#include "ui/theme.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace merivo {

namespace {

// The buttons in their order, with the catalogue keys of their labels.
constexpr std::array<const char*, 4> buttonLabels{"savePdf", "print", "saveJpg", "sendEmail"};

// These values are the pages' positions in the stacked widget, so build() must insert the document
// before the busy view.
enum BodyView { DocumentView = 0, BusyView = 1 };

} // namespace

PreviewPage::PreviewPage(Offer& offer, const CompanySettings& settings, const AppServices& services, QWidget* parent)
    : ui::Page(parent)
    , m_offer(offer)
    , m_settings(settings)
    , m_services(services) {
    setObjectName(QStringLiteral("previewPage"));
    // The order matters: setTexts() and _document() dereference the widgets that build() creates.
    build();
    setTexts();
    _document();
}

PreviewPage::~PreviewPage() = default;

void PreviewPage::build() {
    m_fitButton = addTitleAction(ui::icons::fit(), QString(), [this] { _resetPreviewFit(); });

    m_body = new QStackedWidget;
    m_viewer = new PreviewViewer;
    m_body->insertWidget(DocumentView, m_viewer);
    auto* busyView = new QWidget;
    auto* busyLayout = new QVBoxLayout(busyView);
    m_spinner = new PreviewSpinner;
    busyLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->insertWidget(BusyView, busyView);
    setFillWidget(m_body);

    setBottomBar(buttonBar());
}

QWidget* PreviewPage::buttonBar() {
    auto* bar = new QWidget;
    auto* grid = new QGridLayout(bar);
    // (W − 23) / 2 per button: 8 on each side and 7 between the two of a row.
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(7);
    // Equal stretch, together with the ignored width hints below, halves what the margins leave: a
    // bar 383 wide gives (383 − 23) / 2 = 180 per button.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // While an export runs the outlined buttons must look as unavailable as the filled one.
    bar->setStyleSheet(QStringLiteral("QPushButton:disabled { color: %1; border-color: %2; }")
                           .arg(ui::theme::onSurfaceVariant().name(), ui::theme::outlineVariant().name()));

    const std::array<QIcon, 4> icons{ui::icons::pdf(), ui::icons::print(), ui::icons::image(), ui::icons::email()};
    // The order must match buttonLabels, the icons and the index each export passes to
    // beginExport(). The returned task is dropped: a QCoro task starts at once and runs on without
    // its handle.
    const std::array<std::function<void()>, 4> actions{[this] { _savePdf(); }, [this] { _print(); },
                                                       [this] { _saveJpg(); }, [this] { _emailPdf(); }};
    for (int i = 0; i < 4; ++i) {
        const bool filled = i == 3;
        // On the filled button the icon is white like its label, as on every filled button.
        auto* button =
            new QPushButton(filled ? ui::icons::tinted(icons[i], ui::theme::onPrimary()) : icons[i], QString());
        button->setIconSize(QSize(19, 19));
        // Equal halves whatever the labels' lengths.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        if (filled)
            button->setObjectName(QStringLiteral("filledButton"));
        connect(button, &QPushButton::clicked, this, actions[i]);
        // Two per row: button 2 lands in row 1, column 0, and button 3 beside it.
        grid->addWidget(button, i / 2, i % 2);
        m_buttons[i] = button;
    }
    return bar;
}

void PreviewPage::setTexts() {
    setTitle(text::trc("appTitle") + QLatin1Char(' ') + m_offer.number);
    m_fitButton->setToolTip(text::trc("fitWholePage"));
    m_fitButton->setAccessibleName(text::trc("fitWholePage"));
    m_viewer->setAccessibleName(title());
    for (int i = 0; i < 4; ++i) {
        const QString label = text::trc(buttonLabels[i]);
        m_buttons[i]->setText(label);
        m_buttons[i]->setAccessibleName(label);
    }
}

// Rebuilds the sheet from the offer in the current language. On failure the viewer is given no
// sheet, so that one in the previous language does not stay on screen.
void PreviewPage::_document() {
    try {
        m_viewer->setSheet(buildPreviewDocument(m_offer, m_settings, currentAppLanguage), previewSheetWidth);
        if (!qrCodeFits(m_offer))
            showMessage(text::trc("qrLeftOut"), 8000);
    } catch (const Error& error) {
        // Without its font the sheet cannot be laid out; the exports report the same fault.
        m_viewer->setSheet(nullptr, previewSheetWidth);
        showMessage(error.description());
    }
}

void PreviewPage::retranslate() {
    setTexts();
    _document();
}

void PreviewPage::_resetPreviewFit() {
    m_viewer->resetFit();
}

// A caller that gets false must return without calling endExport(), which would end the export
// already running. The flag is set before the caller's first pause, so a second click cannot slip
// in between.
bool PreviewPage::beginExport(int button) {
    if (m_busy)
        return false;
    m_spinner->setAccessibleName(m_buttons[button]->text());
    setBusy(true);
    return true;
}

// Touches members, so an export calls it only after checking that the page is still shown. An
// empty message, as after a cancelled print, shows nothing. A path can come with an error too:
// when an e-mail fails after its PDF was saved, the message still offers the folder.
void PreviewPage::endExport(const QString& message, const QString& savedPath) {
    if (!savedPath.isEmpty() && m_services.urlLauncher)
        showMessage(message, text::trc("showInFolder"), [this, savedPath] { _showInFolder(savedPath); });
    else if (!message.isEmpty())
        showMessage(message);
    setBusy(false);
}

// Keeps the flag, the visible view and the buttons in step; change m_busy only through here.
// Switching views also starts and stops the spinner, through its show and hide events.
void PreviewPage::setBusy(bool busy) {
    m_busy = busy;
    m_body->setCurrentIndex(busy ? BusyView : DocumentView);
    for (QPushButton* button : m_buttons)
        button->setEnabled(!busy);
}

} // namespace merivo
