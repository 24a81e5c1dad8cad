#include "fonts.h"

#include "core/catalogue.h"
#include "core/errors.h"

#include <QFontDatabase>
#include <QImage>
#include <QResource>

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
QString addFace(const DocumentFace& face) {
    const int id = face.file.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(face.file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.constFirst();
}

// Loaded once per process, whichever thread builds the first document (the PDF is built on a
// worker thread while the screen paints its twin).
const LoadedFaces& loadedFaces() {
    static const LoadedFaces faces = [] {
        const auto [regular, bold] = documentFaces();
        const QString family = addFace(regular);
        if (family.isEmpty())
            return LoadedFaces{{}, QString::fromLatin1(regular.resource)};
        if (addFace(bold).isEmpty())
            return LoadedFaces{{}, QString::fromLatin1(bold.resource)};
        return LoadedFaces{family, {}};
    }();
    return faces;
}

// The face's file as the resource holds it: stored uncompressed, it is a view of the program's own
// memory, which stays mapped for the life of the process, so the font database and FreeType read
// it in place instead of from a copy of 400 kB per face.
QByteArray faceFile(const char* resource) {
    return QResource(QString::fromLatin1(resource)).uncompressedData();
}

} // namespace

std::array<DocumentFace, 2> documentFaces() {
    return {DocumentFace{regularFace, faceFile(regularFace)}, DocumentFace{boldFace, faceFile(boldFace)}};
}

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
