#!/usr/bin/env bash
# Runs the offer-document benchmarks and ReportLab's layout of the same document in one go, then
# the peak memory of `merivo pdf` with 20 photos of 12 megapixels.
# Usage: bench/run_document_bench.sh BUILD_DIR   (a Release build with MERIVO_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?build directory}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/document_bench" --benchmark_min_time=1

# Twenty photos of 12 megapixels for ReportLab and for the memory run.
/usr/bin/python3 "$root/bench/make_photo.py" "$work/photo.jpg"
photos=()
for i in $(seq 0 19); do cp "$work/photo.jpg" "$work/photo_$i.jpg"; photos+=("$work/photo_$i.jpg"); done

/usr/bin/python3 "$root/bench/reportlab_offer.py" "$root/assets" "${photos[@]}"

printf -v list '"%s",' "${photos[@]}"
cat > "$work/offer.json" <<JSON
{"number":"03/05.24","date":"15.05.2024.","time":"10:30","client":"Ivan Horvat","object":"Kuća",
 "items":[{"description":"Pločice","type":"Materijal","quantity":2,"unit":"m2","unitPrice":20}],
 "previousWorks":[${list%,}]}
JSON
cat > "$work/offer10.json" <<JSON
{"number":"03/05.24","date":"15.05.2024.","time":"10:30","client":"Ivan Horvat","object":"Kuća",
 "items":[$(for i in $(seq 1 10); do printf '{"description":"Stavka %s","type":"Materijal","quantity":2,"unit":"m2","unitPrice":20}' "$i"; [ "$i" -lt 10 ] && printf ','; done)]}
JSON
for run in 1 2 3; do
    /usr/bin/time -f "merivo pdf, 10 items, whole process: %e s wall, %U s user + %S s system" \
        "$build/merivo" pdf --offer "$work/offer10.json" --output "$work/offer10.pdf"
done
/usr/bin/time -f "merivo pdf with 20 photos of 12 MP: peak memory %M kB, %e s" \
    "$build/merivo" pdf --offer "$work/offer.json" --output "$work/offer.pdf"
