#include "fonts.h"

#include "core/catalogue.h"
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

struct LoadedFaces {
    QString family;
    QString missingFace; // the resource that could not be loaded, if any
};

// The face's family, or nothing when the face could not be loaded.
QString addFace(const char* resource) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(resource));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.constFirst();
}

// Loaded once per process, whichever thread builds the first document (the PDF is built on a
// worker thread while the screen paints its twin).
const LoadedFaces& loadedFaces() {
    static const LoadedFaces faces = [] {
        const QString family = addFace(regularFace);
        if (family.isEmpty())
            return LoadedFaces{{}, QString::fromLatin1(regularFace)};
        if (addFace(boldFace).isEmpty())
            return LoadedFaces{{}, QString::fromLatin1(boldFace)};
        return LoadedFaces{family, {}};
    }();
    return faces;
}

} // namespace

void loadDocumentFonts(AppLanguage language) {
    if (const LoadedFaces& faces = loadedFaces(); !faces.missingFace.isEmpty())
        throw Error(text::tr("fontNotLoaded", language).arg(faces.missingFace));
}

QFont documentFont(qreal size, bool bold) {
    // Copies of one QFont share their resolved font engine; a document asks for a handful of
    // sizes thousands of times. One cache per thread: a QFont's engine belongs to its thread.
    thread_local std::map<std::pair<qreal, bool>, QFont> made;
    const auto key = std::make_pair(size, bold);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    const QString& family = loadedFaces().family;
    QFont font(family.isEmpty() ? QStringLiteral("Liberation Sans") : family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    made.emplace(key, font);
    return font;
}

QPaintDevice* measuringDevice() {
    // Only its resolution is ever read, so every thread may measure on it.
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
