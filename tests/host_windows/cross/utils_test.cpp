// ToUtf8 and CommandLineArgumentsUtf8 of the Windows host, run under Wine.
//   utils_test            checks ToUtf8 on a table of texts; ends with "N passed, N failed"
//   utils_test --print …  prints CommandLineArgumentsUtf8(), one argument a line, hex-encoded

#include "utils.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Two lower-case digits a byte, so "a b" gives 612062 and the output stays ASCII for any input.
// The loop variable must be unsigned: where char is signed, 0xC4 would be widened to ffffffc4 and
// cut to "ff" by the three-byte buffer.
std::string hex(const std::string& text) {
    std::string out;
    char digits[3];
    for (unsigned char c : text) {
        std::snprintf(digits, sizeof(digits), "%02x", c);
        out += digits;
    }
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // argv only selects the mode here; the printed arguments come from CommandLineArgumentsUtf8(),
    // the function under test.
    if (argc > 1 && std::wcscmp(argv[1], L"--print") == 0) {
        for (const std::string& argument : CommandLineArgumentsUtf8())
            std::printf("arg %s\n", hex(argument).c_str());
        return 0;
    }

    // The table keeps bare pointers into these two strings, so they must outlive it.
    const std::wstring longest(32767, L'x');
    const std::wstring tooLong(40000, L'y');
    // A literal is split where a hex digit follows a hex escape, since "\x8C" would otherwise
    // swallow the a of "akovec".
    const struct {
        const char* name;
        const wchar_t* text;
        std::string expected;
    } cases[] = {
        {"null", nullptr, ""},
        {"empty", L"", ""},
        {"ascii", L"--x", "--x"},
        {"blank inside", L"a b", "a b"},
        {"latin extended", L"\u010Cakovec \u00FC",
         "\xC4\x8C"
         "akovec \xC3\xBC"},
        {"surrogate pair", L"\xD83C\xDFD7", "\xF0\x9F\x8F\x97"},
        {"lone high surrogate",
         L"a\xD800"
         L"b",
         ""},
        {"lone low surrogate", L"\xDC00", ""},
        {"32767 units", longest.c_str(), std::string(32767, 'x')},
        {"cut after 32767 units", tooLong.c_str(), std::string(32767, 'y')},
    };
    int passed = 0;
    int failed = 0;
    for (const auto& c : cases) {
        const std::string result = ToUtf8(c.text);
        if (result == c.expected) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAILED %s: got %s, expected %s\n", c.name, hex(result).c_str(), hex(c.expected).c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // A failed case does not stop the loop; the exit code reports them together.
    return failed == 0 ? 0 : 1;
}
