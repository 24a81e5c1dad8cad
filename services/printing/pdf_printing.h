#pragma once

#include <QByteArray>
#include <QString>

#include "platform/service_error.h"

class QPrinter;

namespace merivo::services {

// Prints a PDF's pages on `printer`, each as a picture at the printer's resolution (at most
// 600 dpi: beyond that a page costs memory, not sharpness) fitted to the paper. Honours the page
// range and order chosen in the print dialog. Returns the failure, or none (an empty description)
// when the pages went to the printer. May run on a worker thread.
platform::ServiceFailure printPdfPages(const QByteArray& pdf, QPrinter& printer);

} // namespace merivo::services
