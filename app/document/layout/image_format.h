#pragma once

#include <QByteArray>

class QImageReader;

namespace merivo::layout {

// The image format that bytes announce by their first bytes ("png", "jpeg", "gif", "bmp" or
// "webp"); empty when they announce none of these.
QByteArray imageFormatOf(const QByteArray& bytes);

// Sets `reader` to decode `bytes` with the decoder their first bytes name. Only bytes of no known
// kind are offered to every decoder in turn, which loads every image plug-in Qt has (a dozen
// libraries) before the first picture is decoded.
void useDecoderNamedBy(QImageReader& reader, const QByteArray& bytes);

} // namespace merivo::layout
