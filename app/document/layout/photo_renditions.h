#pragma once

#include "rendition_file.h"

#include <QString>

#include <optional>

namespace merivo::layout {

// Photos as decoded for their frames, kept in a folder between documents. The photos of earlier
// works are the same files offer after offer, and decoding one costs some 50 ms of CPU (nearly all
// of it libjpeg reading the file's every coefficient, whatever the printed size); reading it back
// as decoded costs a fraction of a millisecond. A rendition serves only while its photo is the
// same file, unchanged; anything else in its place is a miss, and so is every failure: a document
// never fails because of this folder. Safe on any thread and in several processes at once.
class PhotoRenditions {
public:
    static constexpr qint64 defaultBound = qint64{256} << 20;

    // The user's: "photos" in the program's cache folder, which the desktop program and the `merivo`
    // tool share, both naming themselves alike. Keeps nothing when the system names no cache folder.
    static PhotoRenditions ofUser();

    // Keeps renditions in `folder` (made when missing), up to `bound` bytes of them: a write that
    // passes the bound removes the renditions used least recently.
    explicit PhotoRenditions(QString folder, qint64 bound = defaultBound);

    // A photo about to be decoded for a box: where its rendition would lie, and whether one made
    // from it now may be kept.
    struct Lookup {
        RenditionKey key;
        QString file;
        bool keepable = false; // false while the photo changed too recently to be known by its identity
    };
    // Nothing when the path names no regular file (the decoder then says why).
    std::optional<Lookup> lookUp(const QString& path, QSizeF box, qreal pixelsPerUnit) const;

    // The rendition kept for the lookup's photo as it is now, if there is a whole one.
    std::optional<Rendition> find(const Lookup& lookup) const;

    // Keeps what the photo decoded to, unless it changed since it was looked up. Written under a
    // temporary name and moved into place in one step, so a reader never sees half of it.
    void keep(const Lookup& lookup, const Rendition& rendition) const;

    const QString& folder() const { return m_folder; }

private:
    void trimAfterWriting() const;

    QString m_folder;
    qint64 m_bound;
};

} // namespace merivo::layout
