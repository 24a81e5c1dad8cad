#pragma once

#include "rendition_file.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace merivo::layout {

// Photos as decoded for their frames, kept in a folder between documents. The photos of earlier
// works are the same files offer after offer, and decoding one costs some 50 ms of CPU (nearly all
// of it libjpeg reading the file's every coefficient, whatever the printed size); reading it back
// as decoded costs a fraction of a millisecond. A rendition serves only while its photo is the
// same file, unchanged; anything else in its place is a miss, and so is every failure: a document
// never fails because of this folder. Safe on any thread and in several processes at once.
//
// One object serves one document (copies share it): the renditions it read back or wrote are the
// document's own and are never evicted while it is built. When its own would pass the bound, its
// remaining photos are decoded without being kept, so that the next build of the same document
// reads its first photos back instead of finding each one evicted by a later one.
class PhotoRenditions {
public:
    static constexpr qint64 defaultBound = qint64{256} << 20;

    // The user's: "photos" in the program's cache folder, which the desktop program and the `merivo`
    // tool share, both naming themselves alike. Keeps nothing when the system names no cache folder.
    static PhotoRenditions ofUser();

    // Keeps renditions in `folder` (made when missing), up to `bound` bytes of them: a write that
    // passes the bound removes the renditions of other documents used least recently.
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

    // Keeps what the photo decoded to, unless it changed since it was looked up or this document's
    // own renditions would pass the bound with it. Written under a temporary name and moved into
    // place in one step, so a reader never sees half of it.
    void keep(const Lookup& lookup, const Rendition& rendition) const;

    const QString& folder() const { return m_folder; }

private:
    // The renditions this document read back or wrote, by file, with their sizes.
    struct Own {
        std::mutex mutex;
        std::map<QString, qint64> sizes;
        qint64 total = 0;
        bool full = false; // a rendition was left unkept: the rest of the document's are too
    };
    void markOwn(const QString& file, qint64 size) const;
    bool reserve(const QString& file, qint64 size) const;
    void release(const QString& file) const;
    void trimAfterWriting() const;

    QString m_folder;
    qint64 m_bound;
    std::shared_ptr<Own> m_own = std::make_shared<Own>();
};

} // namespace merivo::layout
