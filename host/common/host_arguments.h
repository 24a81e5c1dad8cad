#pragma once

// The program's arguments as the application's entry point receives them: without the program
// path, in order, each as UTF-8. An argument that cannot be converted stays in the list as "".

#include <string>
#include <string_view>
#include <vector>

namespace merivo::host {

// True when `text` is well-formed UTF-8 (no overlong forms, no UTF-16 surrogates, nothing past
// U+10FFFF).
bool isValidUtf8(std::string_view text);

// `text` itself when it is valid UTF-8, otherwise "".
std::string utf8OrEmpty(std::string_view text);

// Skips the first element (the program path) and converts the others with `convert`. A null or
// empty list gives no arguments.
template <typename Char, typename Convert>
std::vector<std::string> argumentsAfterProgram(int count, Char* const* arguments, Convert convert) {
    std::vector<std::string> result;
    if (!arguments)
        return result;
    for (int i = 1; i < count; ++i)
        result.push_back(convert(arguments[i]));
    return result;
}

} // namespace merivo::host
