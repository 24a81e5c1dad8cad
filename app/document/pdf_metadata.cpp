/*
 * Serialises a document's title, author, subject and creator as an XMP packet: an RDF tree between
 * an opening and a closing processing instruction. xmpPacket writes the tree strictly in document
 * order, straight into the array it returns, and hands the texts that need a language to
 * writeDefaultLanguageText. The stream writer escapes the texts, so a company name with "&" needs
 * no preparation.
 */
#include "pdf_metadata.h"

#include <QXmlStreamWriter>

namespace merivo {

namespace {

// Namespace names are identifiers that readers compare character by character; a changed letter
// makes the properties unrecognisable.
const QString rdfNs = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString dcNs = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString xmpNs = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString pdfNs = QStringLiteral("http://ns.adobe.com/pdf/1.3/");

// A text in the one language XMP calls the default: the form of dc:title and dc:description.
void writeDefaultLanguageText(QXmlStreamWriter& xml, const QString& element, const QString& text) {
    xml.writeStartElement(dcNs, element);
    xml.writeStartElement(rdfNs, QStringLiteral("Alt"));
    xml.writeStartElement(rdfNs, QStringLiteral("li"));
    // The prefix "xml" is built into XML and needs no declaration.
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QByteArray xmpPacket(const PdfMetadata& metadata) {
    QByteArray packet;
    QXmlStreamWriter xml(&packet);
    xml.setAutoFormatting(true);
    // The packet's fixed opening: a byte-order mark as its "begin" and the id XMP gives every packet.
    xml.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("begin='") + QChar(0xFEFF) +
                                                                  QStringLiteral("' id='W5M0MpCehiHzreSzNTczkc9d'"));
    // Declared before the first start tag, so they land on the root element with these prefixes;
    // otherwise the writer would make up its own.
    xml.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    xml.writeNamespace(rdfNs, QStringLiteral("rdf"));
    xml.writeNamespace(dcNs, QStringLiteral("dc"));
    xml.writeNamespace(xmpNs, QStringLiteral("xmp"));
    xml.writeNamespace(pdfNs, QStringLiteral("pdf"));
    xml.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    xml.writeStartElement(rdfNs, QStringLiteral("RDF"));
    xml.writeStartElement(rdfNs, QStringLiteral("Description"));
    xml.writeAttribute(rdfNs, QStringLiteral("about"), QString());

    writeDefaultLanguageText(xml, QStringLiteral("title"), metadata.title);
    // dc:creator is an ordered list, hence the Seq even for one name. Without an author the whole
    // element is left out.
    if (!metadata.author.isEmpty()) {
        xml.writeStartElement(dcNs, QStringLiteral("creator"));
        xml.writeStartElement(rdfNs, QStringLiteral("Seq"));
        xml.writeTextElement(rdfNs, QStringLiteral("li"), metadata.author);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // XMP keeps the PDF's subject in dc:description.
    if (!metadata.subject.isEmpty())
        writeDefaultLanguageText(xml, QStringLiteral("description"), metadata.subject);
    xml.writeTextElement(xmpNs, QStringLiteral("CreatorTool"), metadata.creator);
    // qVersion() names the Qt library running, not the one compiled against.
    xml.writeTextElement(pdfNs, QStringLiteral("Producer"), QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));

    xml.writeEndElement(); // Description
    xml.writeEndElement(); // RDF
    xml.writeEndElement(); // xmpmeta
    xml.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end='w'"));
    return packet;
}

} // namespace merivo
