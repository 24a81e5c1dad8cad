// Files named by stored data: read only when they are regular files within the size limit, and
// never waited for (a FIFO) or read without end (a device).

#include "core/data_file.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

using namespace merivo;

namespace {

// Gives the file its length by resizing instead of writing, since the checks below compare sizes
// and never contents. A file that can't be opened or resized yields an empty path.
QString made(const QTemporaryDir& folder, const char* name, qint64 size) {
    QString path = folder.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return {};
    return path;
}

TEST(DataFile, OnlyRegularFilesWithinTheLimitAreRead) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test
    // rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const qint64 limit = 1000;
    struct Case {
        QString path;
        // Matched with startsWith, so a case gives just the opening words and the rest of the
        // message is free to vary.
        const char* refusal; // empty: read
        // True only for the path that doesn't exist; the folder, FIFO and device exist and must be
        // refused without being called missing.
        bool missing = false;
    };
    const std::vector<Case> cases{
        {made(folder, "small", 10), ""},
        {made(folder, "empty", 0), ""},
        {made(folder, "at_limit", limit), ""},
        {made(folder, "over_limit", limit + 1), "larger than"},
        {folder.filePath(QStringLiteral("gone")), "missing", true},
        {folder.path(), "not a regular file"},
        {fifo, "not a regular file"},
        {QStringLiteral("/dev/zero"), "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const DataFileCheck check = checkDataFile(c.path, limit);
        const DataFile file = readDataFile(c.path, limit);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(check) << check.refusal.toStdString();
            // An assertion, because the next line dereferences the bytes.
            ASSERT_TRUE(file.bytes) << file.refusal.toStdString();
            EXPECT_EQ(file.bytes->size(), QFile(c.path).size());
        } else {
            EXPECT_FALSE(check);
            EXPECT_FALSE(file.bytes);
            EXPECT_TRUE(check.refusal.startsWith(QString::fromUtf8(c.refusal))) << check.refusal.toStdString();
            EXPECT_TRUE(file.refusal.startsWith(QString::fromUtf8(c.refusal))) << file.refusal.toStdString();
            EXPECT_EQ(check.missing, c.missing);
            EXPECT_EQ(file.missing, c.missing);
            // The same reason in the user's language, for the screens and the printed placeholder.
            EXPECT_EQ(check.refusalIn(AppLanguage::en), check.refusal);
            // The plain refusal is the English text, so English must repeat it and German must
            // differ, which shows up a reason left untranslated.
            EXPECT_EQ(file.refusalIn(AppLanguage::en), file.refusal);
            EXPECT_NE(check.refusalIn(AppLanguage::de), check.refusal);
        }
    }
    // 3 << 20 is 3145728 bytes against a limit of 1048576, which the message names as 1 MB.
    EXPECT_EQ(checkDataFile(made(folder, "big", 3 << 20), 1 << 20).refusalIn(AppLanguage::hr),
              QStringLiteral("veća od 1 MB"));
    EXPECT_EQ(readDataFile(folder.filePath(QStringLiteral("gone"))).refusalIn(AppLanguage::sl),
              QStringLiteral("ne obstaja"));
}

// A device that announces fewer bytes than it holds, as a file does that grows while it is read.
class GrowingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Caps only the announced size: a 10-byte buffer says 3, an empty one still 0, and the bytes
    // held stay as they are.
    qint64 size() const override { return std::min<qint64>(3, QBuffer::size()); }
};

TEST(DataFile, ReadingAtMostTellsExactlyFullFromTooMuch) {
    const struct {
        qsizetype size;
        // The pairs step across the limit: 9 and 10 bytes fit into 10, 11 do not, whether or not
        // the device understates its size.
        qint64 limit;
    } cases[]{{0, 10}, {9, 10}, {10, 10}, {11, 10}, {200000, 300000}, {200000, 150000}};
    for (const bool grows : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.size) + (grows ? " growing" : ""));
            // QBuffer keeps a pointer to this array, so it is declared before the device and
            // outlives it.
            QByteArray bytes(c.size, 'x');
            std::unique_ptr<QBuffer> device =
                grows ? std::make_unique<GrowingBuffer>(&bytes) : std::make_unique<QBuffer>(&bytes);
            device->open(QIODevice::ReadOnly);
            const std::optional<QByteArray> read = readAtMost(*device, c.limit);
            EXPECT_EQ(read.has_value(), c.size <= c.limit);
            if (read) {
                EXPECT_EQ(*read, bytes);
            }
        }
    }
}

} // namespace
