// Streams that every document of a run carries alike are compressed once per process.
//
// Qt's PDF engine compresses each embedded image anew for every document; the company logo (its
// colours and its transparency, some 340 kB at 300 dpi) is the same in every offer of the archive,
// and compressing it took about a fifth of a document's time. Qt offers no way to hand its PDF
// engine an encoded stream, but it compresses through the exported function qCompress, which the
// tool defines here in its own executable: the dynamic linker binds Qt's calls to this definition
// first. Large inputs seen before get the compressed bytes kept from their first time (the same
// bytes in give the same bytes out, so the PDF does not change by a byte); everything else goes
// to Qt's own qCompress.

#include <QByteArray>
#include <QtGlobal>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>

namespace {

// The logo's colours and transparency are 85 to 256 kB; fonts and the like are smaller and differ
// from document to document. Larger inputs are no logo, and keeping them would double their memory.
constexpr qsizetype smallestReused = qsizetype{64} * 1024;
constexpr qsizetype largestReused = qsizetype{4} * 1024 * 1024;
// The colours and transparency of a logo or two.
constexpr std::size_t streamsKept = 4;

using Compress = QByteArray (*)(const uchar*, qsizetype, int);

Compress qtCompress() {
    static const Compress found = [] {
        void* symbol = dlsym(RTLD_NEXT, "_Z9qCompressPKhxi");
        if (!symbol)
            qFatal("Qt's qCompress was not found");
        return reinterpret_cast<Compress>(symbol);
    }();
    return found;
}

struct Kept {
    QByteArray input;
    int level = 0;
    QByteArray output;
};

class KeptStreams {
public:
    std::optional<QByteArray> find(const uchar* data, qsizetype size, int level) {
        std::lock_guard lock(m_mutex);
        const auto same = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& kept) {
            return kept.level == level && kept.input.size() == size &&
                   std::memcmp(kept.input.constData(), data, size) == 0;
        });
        if (same == m_kept.end())
            return std::nullopt;
        m_kept.splice(m_kept.begin(), m_kept, same); // the most recently used first
        return m_kept.front().output;
    }

    void keep(const uchar* data, qsizetype size, int level, const QByteArray& output) {
        std::lock_guard lock(m_mutex);
        m_kept.push_front({QByteArray(reinterpret_cast<const char*>(data), size), level, output});
        if (m_kept.size() > streamsKept)
            m_kept.pop_back();
    }

private:
    std::mutex m_mutex;
    std::list<Kept> m_kept;
};

KeptStreams& keptStreams() {
    static KeptStreams streams;
    return streams;
}

} // namespace

QByteArray qCompress(const uchar* data, qsizetype nbytes, int compressionLevel) {
    if (!data || nbytes < smallestReused || nbytes > largestReused)
        return qtCompress()(data, nbytes, compressionLevel);
    if (std::optional<QByteArray> kept = keptStreams().find(data, nbytes, compressionLevel))
        return *kept;
    QByteArray output = qtCompress()(data, nbytes, compressionLevel);
    if (!output.isNull())
        keptStreams().keep(data, nbytes, compressionLevel, output);
    return output;
}
