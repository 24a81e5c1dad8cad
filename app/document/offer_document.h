#pragma once

#include "core/app_language.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "layout/block.h"
#include "pdf_metadata.h"

#include <QByteArray>
#include <QString>

namespace merivo {

// The offer document: an A4 PDF of the offer's main section and, when the offer has photos of
// previous works, a section of photo pages. Texts are in `language`. Throws
// merivo::Error with a readable message when the document cannot be built (an unreadable font,
// a logo or photo that is no image, a part taller than a page).
QByteArray makeOfferPdf(const Offer& offer, const CompanySettings& settings, AppLanguage language);

// Whether the offer's PDF has pictures that only Qt's image plug-ins decode: photos, or a logo
// that is no PNG or BMP (which Qt reads itself). Every other picture in it is embedded without
// loss, so a process that loads no image plug-in at all builds the same PDF.
bool documentNeedsImagePlugins(const Offer& offer, const CompanySettings& settings);

// The payload of the document's QR code: "MERIVO|PONUDA|" and number, date, time, client, object,
// the amount payable with two decimals and the currency code, separated by "|" as stored.
QString qrData(const Offer& offer);

// The PDF's title ("Ponuda 01/12.26" in Croatian), author (the company), subject (the client) and
// creator (the program and its version), in `language`.
PdfMetadata offerPdfMetadata(const Offer& offer, const CompanySettings& settings, AppLanguage language);

// Whether the payload fits a QR symbol; when it does not, the document leaves the code out.
bool qrCodeFits(const Offer& offer);

// The on-screen twin of the document's main section: a white sheet `previewSheetWidth` logical
// pixels wide, as tall as its content, with the screen's own sizes and no page breaks.
// Measure it at previewSheetWidth and paint it on any painter (scaled to fit a view).
inline constexpr qreal previewSheetWidth = 794;
layout::BlockPtr buildPreviewDocument(const Offer& offer, const CompanySettings& settings, AppLanguage language);

} // namespace merivo
