#pragma once

#include "core/app_language.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "core/offer_totals.h"
#include "layout/block.h"
#include "offer_document_style.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace merivo {

// The blocks of the offer document, described once for the printed document and its on-screen
// twin; `style` holds what differs. Every text is in `language`, which the caller chose: a document
// is often built on a worker thread while the interface may change its own language.

// The main section: title row with the logo (none when `logo` is null) and the company's name and
// details, information strip, client and site boxes, items table, totals, note and QR code.
layout::BlockPtr mainSection(const Offer& offer, const QImage& logo, const CompanySettings& company,
                             const DocumentStyle& style, AppLanguage language);

// The line under the company's name: address, tax number, phone and e-mail, those not blank,
// joined by " · ". The company's note is not printed.
QString companyLine(const CompanySettings& company, AppLanguage language);

// The section of photos of previous works, one frame per path; a missing file prints a placeholder.
layout::BlockPtr photosSection(const Offer& offer, AppLanguage language);

// A titled box of the lines that are not blank.
layout::BlockPtr offerBox(const QString& title, const QStringList& lines, const DocumentStyle& style);

// One line of the totals: the label at the left, the amount in the offer's currency at the right.
layout::BlockPtr totalLine(const Offer& offer, const QString& label, std::optional<Cents> amount,
                           const DocumentStyle& style, AppLanguage language, bool big = false);

// The rate of VAT or discount as printed: two decimals, a final ".00" dropped (25, 12.50, 0.25),
// with the decimal sign of `language` (12,50 in Croatian).
QString percentText(double value, AppLanguage language);

} // namespace merivo
