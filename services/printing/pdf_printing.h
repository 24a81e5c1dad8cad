#pragma once

#include <QByteArray>
#include <QString>

class QPrinter;

namespace merivo::services {

// Prints a PDF's pages on `printer`, each as a picture at the printer's resolution (at most
// 600 dpi: beyond that a page costs memory, not sharpness) fitted to the paper. Honours the page
// range and order chosen in the print dialog. Returns a description of the failure, or an empty
// text when the pages went to the printer. May run on a worker thread.
QString printPdfPages(const QByteArray& pdf, QPrinter& printer);

} // namespace merivo::services
