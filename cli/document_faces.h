#pragma once

#include <QJsonObject>
#include <QList>

namespace merivo::cli {

// Whether the document's own font faces, regular and bold, both have a glyph for every character of
// every text in `records` (each string anywhere in them, as read from the offer and settings files).
// The rest of a document is the catalogue's texts and numbers, which the faces draw in every
// language, so such a document needs no font of the system. Line breaks and tabs need no glyph: the
// layout places them itself.
bool documentFacesDrawEveryText(const QList<QJsonObject>& records);

// Has fontconfig, through which Qt finds fonts, know no font but those the program adds itself (the
// document's faces) instead of reading the system's configuration and the list of every installed
// font, about a third of the instructions of a process that prints a short offer. Qt then also never
// takes a face of the same name from the system instead of the program's own. For a process that
// prints nothing the document's faces lack (documentFacesDrawEveryText), or nothing at all: a
// character the faces lack is drawn from a system font only while fontconfig knows the system's
// fonts. Call it before anything asks Qt for a font.
void findNoSystemFonts();

} // namespace merivo::cli
