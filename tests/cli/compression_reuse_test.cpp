// The tool's stand-in for qCompress: an input met before gets its kept stream, and only an input
// equal in every byte and asked at the same level.

#include <QByteArray>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

// Compares qCompress, as this test program resolves it, with the definition that comes next in the
// dynamic linker's search order, fetched through dlsym. Both must give the same bytes for each
// case, and the stream must unpack to its input. The cases run in order in one process, so a
// repeated input and its near copies come after the call that could have kept a stream.
QByteArray qtsOwn(const QByteArray& input, int level) {
    using Compress = QByteArray (*)(const uchar*, qsizetype, int);
    const auto compress = reinterpret_cast<Compress>(dlsym(RTLD_NEXT, "_Z9qCompressPKhxi"));
    return compress(reinterpret_cast<const uchar*>(input.constData()), input.size(), level);
}

QByteArray pattern(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) % 251);
    return bytes;
}

TEST(CompressionReuse, EveryInputGetsTheStreamQtWouldHaveMadeOfIt) {
    const QByteArray logo = pattern(qsizetype(300) * 1024, 1);
    QByteArray lastByteOther = logo;
    // At index 307199 the pattern gives (307199 * 7 + 1) % 251 = 77, so 'x' (120) is a real change
    // in the last byte alone.
    lastByteOther[lastByteOther.size() - 1] = 'x';
    QByteArray firstByteOther = logo;
    firstByteOther[0] = 'x';
    const struct {
        const char* what;
        QByteArray input;
        int level;
    } cases[]{
        {"first time", logo, -1},
        {"again", logo, -1},
        {"another level", logo, 9},
        {"the last byte differs", lastByteOther, -1},
        {"the first byte differs", firstByteOther, -1},
        {"the first input once more", logo, -1},
        {"small", pattern(100, 2), -1},
        {"empty", QByteArray(), -1},
    };
    for (const auto& each : cases) {
        const QByteArray stream = qCompress(each.input, each.level);
        EXPECT_EQ(stream, qtsOwn(each.input, each.level)) << each.what;
        EXPECT_EQ(qUncompress(stream), each.input) << each.what;
    }
}

} // namespace
