#include "decode_ahead.h"

#include "image_block.h"
#include "image_format.h"

#include "core/catalogue.h"
#include "core/data_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <memory>

namespace merivo::layout {

std::optional<QSize> scaledDownSize(QSizeF shownSize, QSizeF box, qreal pixelsPerUnit) {
    const QSizeF printed = fittedRect(shownSize, QRectF(QPointF(), box)).size() * pixelsPerUnit;
    if (!(printed.width() < shownSize.width() && printed.height() < shownSize.height()))
        return std::nullopt;
    return QSize(std::max(1, int(std::ceil(printed.width()))), std::max(1, int(std::ceil(printed.height()))));
}

DecodedFile decodeImageFile(const QString& path, QSizeF box, qreal pixelsPerUnit, AppLanguage language,
                            const PhotoRenditions* renditions) {
    const std::optional<PhotoRenditions::Lookup> lookup =
        renditions ? renditions->lookUp(path, box, pixelsPerUnit) : std::nullopt;
    if (lookup) {
        if (std::optional<Rendition> kept = renditions->find(*lookup))
            return {std::move(kept->image), kept->shownSize, {}, true};
    }
    const QString name = QFileInfo(path).fileName();
    // The path comes from stored data: read only a regular file of a sensible size, never a device.
    // A photo looked up is read where its link led then, so that what is kept is that file's picture.
    DataFile file = readDataFile(lookup ? lookup->key.sourcePath : path);
    if (!file.bytes)
        return {{}, {}, text::tr("photoRefused", language).arg(name, file.refusalIn(language))};
    QBuffer buffer(&*file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A phone's JPEG goes straight to the JPEG decoder: asking every plug-in first would load them
    // all on the first worker while the other waits for the loader.
    useDecoderNamedBy(reader, *file.bytes);
    reader.setAutoTransform(true); // photos taken upright on a phone stand upright
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSizeF shown = turned ? stored.transposed() : stored;
    const QString unreadable = text::tr("photoNotAnImage", language).arg(name);
    if (!stored.isValid())
        return {{}, {}, unreadable};

    const std::optional<QSize> target = scaledDownSize(shown, box, pixelsPerUnit);
    if (target)
        reader.setScaledSize(turned ? target->transposed() : *target);
    QImage image = reader.read();
    if (image.isNull())
        return {{}, {}, unreadable};
    // A photo as large as it is printed reads as fast as its rendition would: only scaled ones are
    // worth the room.
    if (lookup && target && image.size() == *target)
        renditions->keep(*lookup, {image, shown});
    return {std::move(image), shown, {}};
}

DecodeAhead::DecodeAhead(AppLanguage language, int window, std::optional<PhotoRenditions> renditions)
    : m_window(std::max(1, window))
    , m_language(language)
    , m_renditions(std::move(renditions)) {
    m_workers.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

DecodeAhead::~DecodeAhead() {
    m_workers.clear(); // photos not begun are not wanted any more
    m_workers.waitForDone();
}

int DecodeAhead::add(const QString& path, QSizeF box, qreal pixelsPerUnit) {
    m_files.push_back({path, box, pixelsPerUnit, {}});
    startUpTo(m_window - 1);
    return int(m_files.size()) - 1;
}

void DecodeAhead::startUpTo(int last) {
    for (; m_started <= last && m_started < int(m_files.size()); ++m_started) {
        File& file = m_files[std::size_t(m_started)];
        auto task = std::make_shared<std::packaged_task<DecodedFile()>>(
            [path = file.path, box = file.box, scale = file.pixelsPerUnit, language = m_language, kept = renditions()] {
                return decodeImageFile(path, box, scale, language, kept);
            });
        file.decoded = task->get_future();
        m_workers.start([task] { (*task)(); });
    }
}

DecodedFile DecodeAhead::take(int index) {
    File& file = m_files.at(std::size_t(index));
    startUpTo(index + m_window);
    if (!file.decoded.valid())
        return decodeImageFile(file.path, file.box, file.pixelsPerUnit, m_language, renditions());
    return file.decoded.get(); // leaves the future empty: the picture is the painter's now
}

} // namespace merivo::layout
