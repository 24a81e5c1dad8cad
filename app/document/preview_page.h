#pragma once

#include "core/company_settings.h"
#include "core/offer.h"
#include "ui/app_services.h"
#include "ui/page.h"

#include <QCoroTask>

#include <array>

class QPushButton;
class QStackedWidget;
class QToolButton;

namespace merivo {

class PreviewSpinner;
class PreviewViewer;

// The offer laid out as a document on screen, in a zoom-and-pan viewer, with the four exports:
// save the PDF into Downloads, print it, save its first page as a JPG picture, and send it by
// e-mail (attached in the desktop's mail program, or through a web mail compose page). One export runs at a time; while
// it runs the document gives way to a progress indicator and the buttons are disabled. The screen only reads the offer
// and returns nothing.
class PreviewPage : public ui::Page {
    Q_OBJECT
public:
    // `offer` is the editor's working offer itself, which outlives this screen.
    PreviewPage(Offer& offer, const CompanySettings& settings, const AppServices& services, QWidget* parent = nullptr);
    ~PreviewPage() override;

    bool busy() const { return m_busy; }
    PreviewViewer* viewer() const { return m_viewer; }
    PreviewSpinner* spinner() const { return m_spinner; }
    // The export buttons in their order: save PDF, print, save JPG, send e-mail.
    const std::array<QPushButton*, 4>& exportButtons() const { return m_buttons; }

    // Shows the whole page fitted to the view again.
    void _resetPreviewFit();

    // The exports. Each reports its outcome in the message bar while the screen is shown; one that
    // is still running when the screen closes finishes without touching it.
    QCoro::Task<> _savePdf();
    QCoro::Task<> _print();
    QCoro::Task<> _saveJpg();
    QCoro::Task<> _emailPdf();

    // The document's first page as JPEG bytes (150 dpi, quality 95). Throws merivo::Error.
    QCoro::Task<QByteArray> _captureJpg();
    // The offer's PDF, built on a worker thread from copies of the offer and the settings.
    QCoro::Task<QByteArray> _makePdf();
    // "ponuda_<number with / as _>.<extension>".
    QString _fileName(const QString& extension) const;
    // Opens the folder of a saved export in the desktop's file manager.
    void _showInFolder(const QString& savedPath);

protected:
    void retranslate() override;

private:
    void build();
    QWidget* buttonBar();
    void _document();
    void setTexts();
    // Starts an export unless one runs already.
    bool beginExport(int button);
    // Ends an export: the message (if any) and the screen back to the document. A message about a
    // file saved at `savedPath` offers to show it in its folder.
    void endExport(const QString& message, const QString& savedPath = {});
    void setBusy(bool busy);

    // An export that reached the client marks a draft as sent: the editor stores it with its next save.
    void markSent();

    Offer& m_offer;
    const CompanySettings m_settings;
    const AppServices m_services;
    bool m_busy = false;

    QStackedWidget* m_body = nullptr;
    PreviewViewer* m_viewer = nullptr;
    PreviewSpinner* m_spinner = nullptr;
    QToolButton* m_fitButton = nullptr;
    std::array<QPushButton*, 4> m_buttons{};
};

} // namespace merivo
