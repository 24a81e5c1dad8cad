/*
 * Checks text one byte sequence at a time and stops at the first malformed one, so a single bad
 * byte empties the whole argument.
 */
#include "host_arguments.h"

namespace merivo::host {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            // Least value that needs this length: C0 80 decodes to 0, below 0x80, and is refused
            // as overlong.
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // The subtraction cannot wrap, as i is below the size; this check keeps text[i + k] in
        // bounds.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto continuation = static_cast<unsigned char>(text[i + k]);
            if ((continuation & 0xC0) != 0x80)
                return false;
            // Each byte adds six bits: E2 82 AC grows from 0x2 through 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (continuation & 0x3F);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string utf8OrEmpty(std::string_view text) {
    return isValidUtf8(text) ? std::string(text) : std::string();
}

} // namespace merivo::host
