/*
 * Recognises an image format from the leading bytes of the data and sets a reader to that format,
 * so that detection is left on only for unrecognised data.
 */
#include "image_format.h"

#include <QByteArrayView>
#include <QImageReader>

namespace merivo::layout {

QByteArray imageFormatOf(const QByteArray& bytes) {
    struct Signature {
        QByteArrayView start;
        const char* format;
    };
    static constexpr Signature signatures[]{
        {"\x89PNG\r\n\x1a\n", "png"}, {"\xff\xd8\xff", "jpeg"}, {"GIF87a", "gif"}, {"GIF89a", "gif"}, {"BM", "bmp"},
    };
    for (const Signature& signature : signatures) {
        if (bytes.startsWith(signature.start))
            return signature.format;
    }
    // RIFF is a container for other kinds of data too, and bytes 4 to 7 hold a length, so the kind
    // is read from byte 8.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    return {};
}

void useDecoderNamedBy(QImageReader& reader, const QByteArray& bytes) {
    const QByteArray format = imageFormatOf(bytes);
    reader.setFormat(format);
    // Even with a format named, a reader that may detect formats asks every plug-in first.
    reader.setAutoDetectImageFormat(format.isEmpty());
}

} // namespace merivo::layout
