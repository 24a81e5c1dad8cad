// The tool's stand-ins for FreeType: every FT_Get_Char_Index answer is FreeType's own for the face
// and character map asked, also when a face is done and the next one may take its memory; outlines
// loaded at one pixel per font unit without hinting are those the hinting gives, for every glyph of
// the document fonts.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

FT_UInt freetypesOwn(FT_Face face, FT_ULong charcode) {
    using CharIndex = FT_UInt (*)(FT_Face, FT_ULong);
    static const auto own = reinterpret_cast<CharIndex>(dlsym(RTLD_NEXT, "FT_Get_Char_Index"));
    return own(face, charcode);
}

// The code points whose answer differs from FreeType's, asked twice each (the second time from
// what was kept).
int wrongAnswers(FT_Face face) {
    int wrong = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (FT_ULong charcode = 0; charcode < 0x10000; ++charcode)
            wrong += FT_Get_Char_Index(face, charcode) != freetypesOwn(face, charcode) ? 1 : 0;
    }
    return wrong;
}

// The glyph's outline and advance as FreeType loads it with `flags`, through `load`.
std::string loaded(FT_Face face, FT_UInt glyph, FT_Error (*load)(FT_Face, FT_UInt, FT_Int32)) {
    if (load(face, glyph, FT_LOAD_NO_BITMAP) != 0)
        return "not loaded";
    const FT_GlyphSlot slot = face->glyph;
    const FT_Outline& outline = slot->outline;
    std::string form = std::to_string(slot->advance.x) + ' ' + std::to_string(slot->metrics.horiAdvance);
    form.append(reinterpret_cast<const char*>(outline.points), std::size_t(outline.n_points) * sizeof(FT_Vector));
    form.append(reinterpret_cast<const char*>(outline.tags), std::size_t(outline.n_points));
    form.append(reinterpret_cast<const char*>(outline.contours), std::size_t(outline.n_contours) * sizeof(short));
    return form;
}

FT_Error hintedLoad(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
    using LoadGlyph = FT_Error (*)(FT_Face, FT_UInt, FT_Int32);
    static const auto own = reinterpret_cast<LoadGlyph>(dlsym(RTLD_NEXT, "FT_Load_Glyph"));
    return own(face, glyph, flags);
}

TEST(GlyphLookupReuse, DocumentFontsLoadTheSameAtOnePixelPerFontUnitWithoutHinting) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* font : {"/assets/arial.ttf", "/assets/arial-bold.ttf"}) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, (std::string(MERIVO_SOURCE_DIR) + font).c_str(), 0, &face), 0);
        ASSERT_EQ(FT_Set_Char_Size(face, face->units_per_EM << 6, face->units_per_EM << 6, 0, 0), 0);
        int different = 0;
        for (FT_UInt glyph = 0; glyph < FT_UInt(face->num_glyphs); ++glyph)
            different += loaded(face, glyph, hintedLoad) != loaded(face, glyph, FT_Load_Glyph) ? 1 : 0;
        EXPECT_EQ(different, 0) << font << " of " << face->num_glyphs << " glyphs";
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST(GlyphLookupReuse, AnswersAreFreetypesForEachFaceAndCharacterMap) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::string regular = MERIVO_SOURCE_DIR "/assets/arial.ttf";
    const std::string bold = MERIVO_SOURCE_DIR "/assets/arial-bold.ttf";

    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, regular.c_str(), 0, &face), 0);
    EXPECT_EQ(wrongAnswers(face), 0);
    EXPECT_NE(FT_Get_Char_Index(face, 0x0161), 0u); // š
    EXPECT_EQ(FT_Get_Char_Index(face, 0x1F600), freetypesOwn(face, 0x1F600));

    // Another character map of the same face gives that map's answers.
    ASSERT_GT(face->num_charmaps, 1);
    for (int map = 0; map < face->num_charmaps; ++map) {
        ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[map]), 0);
        EXPECT_EQ(wrongAnswers(face), 0) << "character map " << map;
    }

    // A face done and the next one opened, which often lies where the first one lay.
    FT_Done_Face(face);
    ASSERT_EQ(FT_New_Face(library, bold.c_str(), 0, &face), 0);
    EXPECT_EQ(wrongAnswers(face), 0);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
