#pragma once

// Values written in a form that tells every difference apart, for comparing two readings: texts as
// their UTF-16 units, numbers in hexadecimal floating point (so -0 differs from 0).

#include <QString>

#include <cstdio>
#include <string>

namespace merivo::test {

inline std::string numberForm(double number) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", number);
    return text;
}

inline std::string stringForm(const QString& text) {
    std::string out = "\"";
    for (const QChar c : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%04x ", c.unicode());
        out += unit;
    }
    return out + '"';
}

} // namespace merivo::test
