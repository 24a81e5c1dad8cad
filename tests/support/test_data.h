/*
 * Joins UTF-8 file names to directories fixed at compile time.
 */
#pragma once

#include "test_paths.h"

#include <QString>

namespace merivo::test {

// The directory macro must be a plain string literal, to concatenate with "/".
inline QString dataPath(const char* name) {
    return QStringLiteral(MERIVO_TEST_DATA_DIR "/") + QString::fromUtf8(name);
}
inline QString buildPath(const char* name) {
    return QStringLiteral(MERIVO_BUILD_DIR "/") + QString::fromUtf8(name);
}

} // namespace merivo::test
