#pragma once

#include "photo_folder.h"

#include "core/clock.h"

#include <QFuture>
#include <QSet>
#include <QStringList>

#include <functional>

namespace merivo {

namespace platform {
class PathService;
}

// The photo files of earlier works while one offer is edited. Files are copied and deleted only
// here, by these rules, so no offer ever loses a file it lists:
// - a picked photo is copied into the photo folder and is this editing's own file: taken out
//   again, it goes at once, since no stored offer lists it;
// - a borrowed photo (a duplicate's, still its source's file) is never deleted; saved with the
//   offer, it is copied first, so two offers never share a file;
// - a photo the offer came with keeps its file until the offer is saved without it, and then
//   still while another offer lists it (an offer copied by an earlier version shares its
//   source's photos).
class OfferPhotos {
public:
    using ListedElsewhere = std::function<bool(const QString& path)>;

    OfferPhotos(platform::PathService* paths, const Clock* clock);
    // The photos whose files are another offer's, and the question whether another offer lists a file.
    void setBorrowed(const QStringList& borrowed, ListedElsewhere listedElsewhere);

    // The folder photos are copied into. Throws platform::ServiceError when there is none.
    QString folder() const;
    // Copies `files` into `folder` on a worker thread, one after the other, so the window never
    // waits on the disk; their names are stamped by the clock.
    QFuture<PhotoCopyResult> copyInto(const QString& folder, const QStringList& files) const;
    // The copies a pick made: this editing's own files.
    void picked(const QStringList& copies) { m_picked.append(copies); }

    // The borrowed photos among `listed`, each once: they are copied before the offer is saved.
    QStringList borrowedAmong(const QStringList& listed) const;
    // `borrowed[i]` was copied to `copies[i]`: `listed` with each copy in its borrowed photo's
    // place, the copies now the offer's own.
    QStringList adoptCopies(QStringList listed, const QStringList& borrowed, const QStringList& copies);

    // `path` was taken out of the list; `listed` is what the list holds now.
    void removed(const QString& path, const QStringList& listed);
    // The offer was saved listing `listed`: the files taken out go, unless they are still in use.
    void saved(const QStringList& listed);

private:
    platform::PathService* m_paths;
    const Clock* m_clock;
    QSet<QString> m_borrowed;
    ListedElsewhere m_listedElsewhere;
    QStringList m_picked;  // copied in by this editing
    QStringList m_removed; // taken out of the list; their files go when the offer is saved
};

} // namespace merivo
