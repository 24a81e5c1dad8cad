#include "fonts.h"

#include "core/errors.h"

#include <QFontDatabase>
#include <QImage>

#include <map>
#include <utility>

namespace merivo::layout {

namespace {

// Liberation Sans, shipped as the program's "arial" faces; the bold face is loaded too so that
// bold texts print bold instead of in the regular face.
constexpr const char* regularFace = ":/assets/arial.ttf";
constexpr const char* boldFace = ":/assets/arial-bold.ttf";

QString& loadedFamily() {
    static QString family;
    return family;
}

QString addFace(const char* resource) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(resource));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw Error(QStringLiteral("The document font could not be loaded (%1).").arg(QString::fromLatin1(resource)));
    return families.constFirst();
}

} // namespace

void loadDocumentFonts() {
    if (!loadedFamily().isEmpty())
        return;
    const QString family = addFace(regularFace);
    addFace(boldFace);
    loadedFamily() = family;
}

QFont documentFont(qreal size, bool bold) {
    // Copies of one QFont share their resolved font engine; a document asks for a handful of
    // sizes thousands of times.
    static std::map<std::pair<qreal, bool>, QFont> made;
    const auto key = std::make_pair(size, bold);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    QFont font(loadedFamily().isEmpty() ? QStringLiteral("Liberation Sans") : loadedFamily());
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    if (!loadedFamily().isEmpty())
        made.emplace(key, font);
    return font;
}

QPaintDevice* measuringDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace merivo::layout
