// Code points looked up in a font once per thread and face, and outlines at one pixel per font
// unit loaded without hinting.
//
// Qt's PDF engine writes, for every font it embeds, which character each glyph shows: it asks the
// font for the glyph of every code point from 0 to 65,535, and FreeType searches the font's
// character map each time. That was a sixth of each document's time in the whole archive as PDFs
// (two fonts, 131,072 searches per document), and the answers never change for a loaded font. The
// tool defines FreeType's FT_Get_Char_Index in its own executable, which the dynamic linker binds
// Qt's calls to first: the first question about a face and character map walks the map once and
// keeps every answer, and the others are read from what was kept.
// FT_Done_Face is defined too, so that a face that goes away takes its answers with it before its
// memory can be handed to another face. Qt keeps its FreeType faces per thread, so each thread
// keeps its own answers and never waits for another.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

template <typename Function> Function freetypes(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "merivo: FreeType's %s was not found\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

using CharIndex = FT_UInt (*)(FT_Face, FT_ULong);
using DoneFace = FT_Error (*)(FT_Face);

CharIndex freetypeCharIndex() {
    static const CharIndex found = freetypes<CharIndex>("FT_Get_Char_Index");
    return found;
}

DoneFace freetypeDoneFace() {
    static const DoneFace found = freetypes<DoneFace>("FT_Done_Face");
    return found;
}

constexpr FT_ULong codePoints = 0x10000; // the reverse map asks for these

// The glyphs of the code points a map covers, in blocks of 256 code points; a font covers a few
// dozen blocks, so the answers take a few kilobytes rather than the quarter of a megabyte a table
// of every code point would, whose fresh pages cost a single document more than they saved.
struct Answers {
    using Block = std::array<FT_UInt, 256>;
    FT_Face face = nullptr;
    FT_CharMap charMap = nullptr;
    std::array<std::unique_ptr<Block>, codePoints / 256> blocks;

    FT_UInt glyph(FT_ULong code) const {
        const Block* block = blocks[code >> 8].get();
        return block ? (*block)[code & 0xFF] : 0;
    }

    void set(FT_ULong code, FT_UInt glyph) {
        std::unique_ptr<Block>& block = blocks[code >> 8];
        if (!block)
            block = std::make_unique<Block>(Block{});
        (*block)[code & 0xFF] = glyph;
    }
};

// One thread's answers for the faces it used last (a document has two; symbol fonts switch maps).
struct ThreadAnswers {
    std::array<Answers, 4> faces;
    std::size_t nextToReplace = 0;

    Answers& of(FT_Face face) {
        for (Answers& answers : faces) {
            if (answers.face == face && answers.charMap == face->charmap)
                return answers;
        }
        Answers& answers = faces[nextToReplace];
        nextToReplace = (nextToReplace + 1) % faces.size();
        answers = Answers{face, face->charmap, {}};
        // A font maps a few thousand of the 65,536 code points: walking its map once answers them
        // all, where searching it for each would cost as much as the reverse map itself.
        // (FT_Get_First_Char is not used: FreeType would ask it of this very function.)
        if (const FT_UInt first = freetypeCharIndex()(face, 0))
            answers.set(0, first);
        FT_UInt glyph = 0;
        for (FT_ULong code = FT_Get_Next_Char(face, 0, &glyph); glyph != 0 && code < codePoints;
             code = FT_Get_Next_Char(face, code, &glyph))
            answers.set(code, glyph);
        return answers;
    }

    void forget(FT_Face face) {
        for (Answers& answers : faces) {
            if (answers.face == face)
                answers.face = nullptr;
        }
    }
};

// Every thread's answers stay reachable from here, so a thread's end leaves nothing unowned; a
// thread reaches its own through a plain pointer, which stays valid while FreeType is torn down at
// the thread's end. The list itself is never destroyed: Qt may let go of its faces after the
// program's own statics are gone.
ThreadAnswers& threadAnswers() {
    thread_local ThreadAnswers* mine = nullptr;
    if (!mine) {
        static std::mutex mutex;
        static auto* all = new std::vector<std::unique_ptr<ThreadAnswers>>();
        std::lock_guard lock(mutex);
        mine = all->emplace_back(std::make_unique<ThreadAnswers>()).get();
    }
    return *mine;
}

} // namespace

extern "C" FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
    if (!face || !face->charmap || charcode >= codePoints)
        return freetypeCharIndex()(face, charcode);
    // The reverse map asks one face 65,536 times in a row.
    thread_local Answers* recent = nullptr;
    if (!recent || recent->face != face || recent->charMap != face->charmap)
        recent = &threadAnswers().of(face);
    return recent->glyph(charcode);
}

extern "C" FT_Error FT_Done_Face(FT_Face face) {
    if (face)
        threadAnswers().forget(face);
    return freetypeDoneFace()(face);
}

// Qt measures and draws each embedded glyph from its outline loaded at one pixel per font unit
// (FT_LOAD_NO_BITMAP at a size of units_per_EM), and FreeType runs the font's hinting program for
// every such glyph, a tenth of each document's time. At that size a pixel is a font unit: the
// document fonts' outlines and advances come out the same without hinting (checked for every glyph
// of both in glyph_lookup_reuse_test), so that one load skips it.
extern "C" FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) {
    using LoadGlyph = FT_Error (*)(FT_Face, FT_UInt, FT_Int32);
    static const LoadGlyph own = freetypes<LoadGlyph>("FT_Load_Glyph");
    if (flags == FT_LOAD_NO_BITMAP && face && face->size && face->units_per_EM > 0 &&
        face->size->metrics.x_ppem == face->units_per_EM && face->size->metrics.y_ppem == face->units_per_EM)
        flags |= FT_LOAD_NO_HINTING;
    return own(face, glyph, flags);
}
