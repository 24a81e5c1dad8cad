#include "photo_renditions.h"

#include "core/data_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace merivo::layout {

namespace {

const QString suffix = QStringLiteral(".rendition");

QString fileNameFor(const QString& canonicalPath, QSizeF box, qreal pixelsPerUnit) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(canonicalPath.toUtf8());
    for (const qreal number : {box.width(), box.height(), pixelsPerUnit})
        hash.addData(QByteArray('|' + QByteArray::number(number, 'g', 17)));
    return QString::fromLatin1(hash.result().toHex()) + suffix;
}

// A rendition's name in the folder, by which a document knows its own.
QString nameOf(const QString& file) {
    return file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
}

// Marks a rendition as just used: the folder is trimmed by the time of last use.
void markUsed(const QString& file) {
    QFile used(file);
    if (used.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        used.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

} // namespace

PhotoRenditions PhotoRenditions::ofUser() {
    // Without a name the cache location is the cache folder itself, which is not the program's.
    if (QCoreApplication::applicationName().isEmpty())
        return PhotoRenditions(QString());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return PhotoRenditions(cache.isEmpty() ? QString() : cache + QStringLiteral("/photos"));
}

PhotoRenditions::PhotoRenditions(QString folder, qint64 bound)
    : m_folder(std::move(folder))
    , m_bound(bound) {}

std::optional<PhotoRenditions::Lookup> PhotoRenditions::lookUp(const QString& path, QSizeF box,
                                                               qreal pixelsPerUnit) const {
    if (m_folder.isEmpty())
        return std::nullopt;
    // Taken before the photo is looked at: every later change of it bears a later time.
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const std::optional<FileIdentity> identity = canonical.isEmpty() ? std::nullopt : fileIdentity(canonical);
    if (!identity)
        return std::nullopt;
    return Lookup{{canonical, *identity, box, pixelsPerUnit},
                  m_folder + QLatin1Char('/') + fileNameFor(canonical, box, pixelsPerUnit),
                  !mayStillChangeUnseen(*identity, nowNs)};
}

std::optional<Rendition> PhotoRenditions::find(const Lookup& lookup) const {
    // Whatever lies in the folder is read as data: a device or a huge file in a rendition's place is
    // not read, and only a whole rendition of this photo as it is now is taken.
    DataFile file = readDataFile(lookup.file, largestRenditionFile(lookup.key));
    if (!file.bytes)
        return std::nullopt;
    const qint64 size = file.bytes->size();
    std::optional<Rendition> rendition = decodeRendition(std::move(*file.bytes), lookup.key);
    if (rendition) {
        markOwn(lookup.file, size);
        markUsed(lookup.file);
    }
    return rendition;
}

void PhotoRenditions::keep(const Lookup& lookup, const Rendition& rendition) const {
    // A photo changed while it was read would give its new picture under its old identity.
    if (!lookup.keepable || fileIdentity(lookup.key.sourcePath) != lookup.key.source)
        return;
    const QByteArray bytes = encodeRendition(lookup.key, rendition);
    if (bytes.isEmpty() || !reserve(lookup.file, bytes.size()))
        return;
    if (!QDir().mkpath(m_folder)) {
        release(lookup.file);
        return;
    }
    // Written under a name of its own and moved into place in one step, so that a reader never sees
    // half of it. Another document may be writing the same rendition: both write identical bytes,
    // and either may land. Not forced to the disk: after a crash a rendition that did not reach it
    // whole fails its checksum and is decoded anew.
    QTemporaryFile file(lookup.file + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        release(lookup.file);
        return;
    }
    file.close();
    std::error_code failed;
    std::filesystem::rename(file.fileName().toStdU16String(), lookup.file.toStdU16String(), failed);
    if (failed) {
        release(lookup.file);
        return; // the temporary file goes with `file`
    }
    file.setAutoRemove(false);
    trimAfterWriting();
}

void PhotoRenditions::markOwn(const QString& file, qint64 size) const {
    const std::scoped_lock lock(m_own->mutex);
    if (m_own->sizes.try_emplace(nameOf(file), size).second)
        m_own->total += size;
}

bool PhotoRenditions::reserve(const QString& file, qint64 size) const {
    const std::scoped_lock lock(m_own->mutex);
    // One of its own written again (it was found damaged) takes no more room than before.
    if (const auto place = m_own->sizes.find(nameOf(file)); place != m_own->sizes.end()) {
        m_own->total += size - place->second;
        place->second = size;
        return true;
    }
    // Keeping this one would mean evicting one of the document's own: its first photos stay kept
    // and the rest are left, rather than each new one pushing out an earlier one.
    if (m_own->full || m_own->total + size > m_bound) {
        m_own->full = true;
        return false;
    }
    m_own->sizes.emplace(nameOf(file), size);
    m_own->total += size;
    return true;
}

void PhotoRenditions::release(const QString& file) const {
    const std::scoped_lock lock(m_own->mutex);
    if (const auto place = m_own->sizes.find(nameOf(file)); place != m_own->sizes.end()) {
        m_own->total -= place->second;
        m_own->sizes.erase(place);
    }
}

void PhotoRenditions::trimAfterWriting() const {
    // Oldest last used first, what lies beyond the bound goes, except this document's own (which
    // fit in it). Temporary files left by a write that never finished ("….rendition.XXXXXX") are
    // trimmed alike.
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + suffix, QLatin1Char('*') + suffix + QStringLiteral(".*")},
                                     QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo& file : files)
        total += file.size();
    const std::scoped_lock lock(m_own->mutex);
    for (const QFileInfo& file : files) {
        if (total <= m_bound)
            break;
        if (!m_own->sizes.contains(file.fileName()) && QFile::remove(file.filePath()))
            total -= file.size();
    }
}

} // namespace merivo::layout
