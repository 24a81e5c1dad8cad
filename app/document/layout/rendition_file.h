#pragma once

#include "file_identity.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace merivo::layout {

// Which picture a kept rendition is: a photo file as it was when it was decoded, the box it was
// decoded for, and the decoder (this file layout's version and Qt's, whose decoders may round
// differently from one version to the next).
struct RenditionKey {
    QString sourcePath; // canonical
    FileIdentity source;
    QSizeF box;
    qreal pixelsPerUnit = 0;
    QByteArray decoder = currentDecoder();

    static QByteArray currentDecoder();
};

// A photo as decoded for its frame.
struct Rendition {
    QImage image;
    QSizeF shownSize; // the file's own size, turned upright
};

// The bytes of a rendition's file: a header naming its key and describing the picture, its pixel
// rows as they lie in memory, and a checksum of all of it. Empty when the picture cannot be kept
// as it is (a colour table, or a colour space that has no ICC profile).
QByteArray encodeRendition(const RenditionKey& key, const Rendition& rendition);

// The rendition in `bytes` when they hold one for exactly this key, whole and undamaged, with the
// size the photo is decoded to for this box; nothing for anything else. The picture keeps `bytes`
// as its pixels.
std::optional<Rendition> decodeRendition(QByteArray bytes, const RenditionKey& key);

// No rendition for `key` is larger than this: what a file in its place is read up to.
qint64 largestRenditionFile(const RenditionKey& key);

} // namespace merivo::layout
