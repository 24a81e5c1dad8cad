#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// QtCore's own definition of a function the test program defines in its place (the symbol's
// mangled name); a program that cannot reach it stops at once rather than run unchecked.
template <typename Function> Function qtCoreDefinition(const char* symbol) {
    void* found = dlsym(RTLD_NEXT, symbol);
    if (!found) {
        std::fprintf(stderr, "QtCore has no %s\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}
