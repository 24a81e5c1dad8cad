#!/bin/sh
# The merivo tool defines no function that a library it runs with defines as well. A function the
# executable exports is the one the dynamic linker binds every caller to, the libraries' own calls
# included: the tool would silently take the place of Qt's or FreeType's code, and only for the
# library builds it was written against.
# Usage: exported_functions_test.sh TOOL [NM]
set -eu
tool=$1
nm=${2:-nm}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strong function definitions only: inline functions of library headers that the tool and a library
# both carry (weak, one of them chosen) are the language's rule, not a stand-in.
functions() {
    "$nm" -D --defined-only "$1" | awk '$2 == "T" || $2 == "i" { sub(/@.*/, "", $3); print $3 }' | sort -u
}

functions "$tool" >"$work/tool"

status=0
# The names this tool once defined to replace Qt's compression and FreeType's glyph lookups.
if grep -E 'qCompress|^FT_' "$work/tool"; then
    echo "merivo defines functions of Qt or FreeType (above)"
    status=1
fi

ldd "$tool" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' >"$work/libraries"
if [ ! -s "$work/libraries" ]; then
    echo "ldd named no library of $tool"
    exit 1
fi
while read -r library; do
    functions "$library" >"$work/library"
    comm -12 "$work/tool" "$work/library" >"$work/shared"
    if [ -s "$work/shared" ]; then
        echo "merivo defines functions of $library:"
        cat "$work/shared"
        status=1
    fi
done <"$work/libraries"

[ "$status" -eq 0 ] && echo "merivo defines no function of its $(wc -l <"$work/libraries") libraries"
exit "$status"
