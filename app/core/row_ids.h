#pragma once

#include <QString>
#include <QUuid>

namespace merivo {

// A new key for a stored row (an offer, a price entry): a UUID text the program makes. It is never
// part of a record's JSON form, so records move between stores and files as they are.
inline QString newRowId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace merivo
