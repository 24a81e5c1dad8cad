#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace merivo {

// A NUL character (U+0000) ends a text for C strings, file names and the shared server, which
// refuses it, so a text coming in (a typed field, a file handed to the command-line tool, an
// import) may not hold one. Texts already stored with one are still read as they are.

// The field of `value` whose text (or key) holds a NUL character, as a path such as
// "items[2].description"; nothing when there is none.
std::optional<QString> fieldWithNul(const QJsonValue& value);

} // namespace merivo
