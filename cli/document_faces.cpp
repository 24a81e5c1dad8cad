#include "document_faces.h"

#include "layout/fonts.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringView>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <bitset>
#include <vector>

namespace merivo::cli {

namespace {

// The document's faces opened with FreeType straight from the program's memory: Qt's own way to
// ask a font would start the very font database this question decides about.
class Faces {
public:
    Faces() {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return;
        }
        for (const layout::DocumentFace& face : m_files) {
            FT_Face opened = nullptr;
            if (face.file.isEmpty() || FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte*>(face.file.data()),
                                                          FT_Long(face.file.size()), 0, &opened) != 0)
                return;
            m_faces.push_back(opened);
        }
    }

    ~Faces() {
        for (FT_Face face : m_faces)
            FT_Done_Face(face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }

    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    bool draw(char32_t character) {
        if (m_faces.size() != m_files.size())
            return false;
        if (character == U'\n' || character == U'\r' || character == U'\t')
            return true;
        if (character < m_askedBasic.size() && m_askedBasic[character])
            return m_drawnBasic[character];
        bool drawn = true;
        for (FT_Face face : m_faces)
            drawn = drawn && FT_Get_Char_Index(face, character) != 0;
        if (character < m_askedBasic.size()) {
            m_askedBasic[character] = true;
            m_drawnBasic[character] = drawn;
        }
        return drawn;
    }

    bool drawEvery(QStringView text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t character = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                character = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            if (!draw(character))
                return false;
        }
        return true;
    }

    bool drawEvery(const QJsonValue& value) {
        if (value.isString())
            return drawEvery(QStringView(value.toString()));
        if (value.isArray()) {
            const QJsonArray array = value.toArray();
            for (const QJsonValue& element : array) {
                if (!drawEvery(element))
                    return false;
            }
        }
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (const QJsonValue& member : object) {
                if (!drawEvery(member))
                    return false;
            }
        }
        return true;
    }

private:
    const std::array<layout::DocumentFace, 2> m_files = layout::documentFaces(); // FreeType reads them in place
    FT_Library m_library = nullptr;
    std::vector<FT_Face> m_faces;
    // The answers for the code points below U+10000 already asked: texts repeat their letters.
    std::bitset<0x10000> m_askedBasic;
    std::bitset<0x10000> m_drawnBasic;
};

} // namespace

bool documentFacesDrawEveryText(const QList<QJsonObject>& records) {
    Faces faces;
    for (const QJsonObject& record : records) {
        if (!faces.drawEvery(QJsonValue(record)))
            return false;
    }
    return true;
}

void findNoSystemFonts() {
    // A configuration made empty: no folders of fonts, no rules. Once it is fontconfig's current one,
    // no call reads the system's; fontconfig keeps it to the end of the process.
    if (FcConfig* empty = FcConfigCreate(); empty && !FcConfigSetCurrent(empty))
        FcConfigDestroy(empty);
}

} // namespace merivo::cli
