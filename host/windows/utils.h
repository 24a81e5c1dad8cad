#pragma once

// Console and command-line helpers of the Windows host.

#include <string>
#include <vector>

// Opens a console for a program started under a debugger and points the standard streams (the
// program's and the engine's) at it.
void OpenDebugConsole();

// The program's arguments without the program path, as UTF-8; an argument that is not valid UTF-16
// stays in the list as "".
std::vector<std::string> CommandLineArgumentsUtf8();

// At most the first 32767 UTF-16 units of `utf16` as UTF-8; "" for null, empty or invalid UTF-16.
std::string ToUtf8(const wchar_t* utf16);
