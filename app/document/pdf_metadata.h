#pragma once

#include <QByteArray>
#include <QString>

namespace merivo {

// What a PDF says about itself, as a viewer's "Document properties" shows it.
struct PdfMetadata {
    QString title;   // "Ponuda 01/12.26": the offer's label in the document's language and its number
    QString author;  // the company the offer is from; empty until the settings name one
    QString subject; // the client
    QString creator; // the program and its version
};

// The document's metadata as an XMP packet. Qt's PDF writer of this version puts only the title and
// the creator into the file's information dictionary; the author and the subject reach a reader
// through this packet, which replaces the one Qt would write and carries all four.
QByteArray xmpPacket(const PdfMetadata& metadata);

} // namespace merivo
