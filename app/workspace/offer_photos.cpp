/*
 * Decides when a photo file may be deleted while an offer is edited. A path's fate depends on
 * which collection holds it: borrowed ones are left alone, picked ones go as soon as they leave
 * the list, and others wait in m_removed until saved(). Borrowed photos pass through
 * borrowedAmong(), copyInto() and adoptCopies() in that order before the save, so that saved()
 * gets the list with the copies in it.
 */
#include "offer_photos.h"

#include "platform/path_service.h"
#include "platform/service_error.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace merivo {

OfferPhotos::OfferPhotos(platform::PathService* paths, const Clock* clock)
    : m_paths(paths)
    , m_clock(clock) {}

void OfferPhotos::setBorrowed(const QStringList& borrowed, ListedElsewhere listedElsewhere) {
    m_borrowed = QSet<QString>(borrowed.begin(), borrowed.end());
    m_listedElsewhere = std::move(listedElsewhere);
}

QString OfferPhotos::folder() const {
    if (!m_paths)
        throw platform::ServiceError("noDocumentsFolder", QStringLiteral("No documents folder is available"));
    return photoFolderPath(m_paths->documentsFolder());
}

QFuture<PhotoCopyResult> OfferPhotos::copyInto(const QString& folder, const QStringList& files) const {
    // Captures the clock pointer and not this, so the task depends on the clock staying alive but
    // not on this object; the clock is read on the worker thread. Files copied within one
    // millisecond get equal stamps, and their position tells them apart.
    std::function<qint64()> nowMicros = [clock = m_clock] {
        const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
        return now.toMSecsSinceEpoch() * 1000;
    };
    return QtConcurrent::run([folder, files, nowMicros] { return copyPhotos(folder, files, nowMicros); });
}

QStringList OfferPhotos::borrowedAmong(const QStringList& listed) const {
    QStringList borrowed;
    for (const QString& path : listed) {
        if (m_borrowed.contains(path) && !borrowed.contains(path))
            borrowed.append(path);
    }
    return borrowed;
}

QStringList OfferPhotos::adoptCopies(QStringList listed, const QStringList& borrowed, const QStringList& copies) {
    // Stops at the shorter list: with a and b borrowed and only a copied, b stays both listed and
    // borrowed.
    for (qsizetype i = 0; i < borrowed.size() && i < copies.size(); ++i) {
        m_borrowed.remove(borrowed[i]);
        std::replace(listed.begin(), listed.end(), borrowed[i], copies[i]);
    }
    return listed;
}

void OfferPhotos::removed(const QString& path, const QStringList& listed) {
    if (listed.contains(path) || m_borrowed.contains(path))
        return;
    if (!m_picked.contains(path)) {
        m_removed.append(path);
        return;
    }
    // Without the folder nothing can be shown to be ours: the file stays.
    try {
        removePhotoFile(folder(), path);
    } catch (const platform::ServiceError&) {
    }
}

void OfferPhotos::saved(const QStringList& listed) {
    QString photos;
    try {
        photos = folder();
    } catch (const platform::ServiceError&) {
        return; // without the folder nothing can be shown to be ours: the files stay
    }
    for (const QString& path : std::as_const(m_removed)) {
        // The outside question comes last, so it is asked only about files that pass the first two
        // tests. A photo put back into the list is kept.
        const bool inUse =
            listed.contains(path) || m_borrowed.contains(path) || (m_listedElsewhere && m_listedElsewhere(path));
        if (!inUse)
            removePhotoFile(photos, path);
    }
    m_removed.clear();
}

} // namespace merivo
