#include "offer_sections.h"

#include "core/catalogue.h"
#include "core/data_file.h"
#include "layout/containers.h"
#include "layout/decode_ahead.h"
#include "layout/image_block.h"
#include "layout/text_block.h"
#include "layout/wrap_block.h"

#include <QFileInfo>

namespace merivo {

using namespace layout;

namespace {

constexpr QSizeF frameSize(250, 170);
constexpr qreal framePadding = 4;
// Photos are embedded at about 220 dpi of their printed size: sharp on paper, small enough to mail.
constexpr qreal photoPixelsPerPoint = 220.0 / 72.0;

BlockPtr photoFrame(const QString& path, const std::shared_ptr<DecodeAhead>& decoder, AppLanguage language) {
    Box::Style frame{.border = QColor(0xBD, 0xBD, 0xBD), .size = frameSize};
    // Whether the photo can be read is asked while the page is built; a moved or deleted photo (or
    // a path that names no regular file of a sensible size) prints the placeholder and why, instead
    // of failing the whole document.
    if (const DataFileCheck check = checkDataFile(path); !check) {
        const QString why = QFileInfo(path).fileName() + QStringLiteral(": ") + check.refusalIn(language);
        return std::make_unique<Box>(
            frame, std::make_unique<Column>(
                       blocks(std::make_unique<Text>(text::tr("imageUnavailable", language)), std::make_unique<Gap>(4),
                              std::make_unique<Text>(why, TextStyle{.size = 8, .color = Qt::gray}))));
    }
    frame.padding = QMarginsF(framePadding, framePadding, framePadding, framePadding);
    const QSizeF inner = frameSize.shrunkBy(frame.padding);
    return std::make_unique<Box>(frame, std::make_unique<Image>(path, inner, photoPixelsPerPoint, decoder));
}

} // namespace

BlockPtr photosSection(const Offer& offer, AppLanguage language) {
    // The photos are decoded on every core from the moment the section is made, while the pages
    // before them are laid out and painted; those decoded for an earlier document are read back
    // from the user's cache as they were decoded, so the PDF comes out the same.
    const auto decoder =
        std::make_shared<DecodeAhead>(language, DecodeAhead::defaultWindow(), PhotoRenditions::ofUser());
    BlockList frames;
    for (const QString& path : offer.previousWorks)
        frames.push_back(photoFrame(path, decoder, language));
    BlockList parts =
        blocks(std::make_unique<Text>(text::tr("pdfPrevious", language), TextStyle{.size = 22, .bold = true}),
               std::make_unique<Gap>(6),
               std::make_unique<Text>(text::tr("offerLabel", language) + QLatin1Char(' ') + offer.number,
                                      TextStyle{.size = 10}),
               std::make_unique<Gap>(14), std::make_unique<Wrap>(std::move(frames), 10, 10));
    return std::make_unique<Column>(std::move(parts));
}

} // namespace merivo
