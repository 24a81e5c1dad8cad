#!/usr/bin/python3
"""The whole archive as PDFs: `merivo pdf --all` over a store of OFFERS offers of 20 items each
(a firm's year), timed as a whole process with its peak memory.

usage: bench/archive_export_bench.py BUILD_DIR [OFFERS]   (default 10,000)

The store is written in the one-text-per-key layout (table preferences), which every version of
the program reads."""
import json, os, resource, shutil, sqlite3, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
work = tempfile.mkdtemp(prefix="merivo-archive-")
words = "Keramičke pločice polaganje ljepilo fugiranje hidroizolacija priprema podloge".split()
offers = []
for o in range(count):
    items = [{"description": " ".join(words[(o + k + j) % len(words)] for j in range(3 + k % 6)),
              "type": ("Materijal", "Rad / ruke")[k % 2], "quantity": 1.5 + k, "unit": "m2",
              "unitPrice": 12.5 + k, "currency": "EUR"} for k in range(20)]
    offers.append({"number": f"{o % 99 + 1:02d}/{o // 99 % 12 + 1:02d}.24", "date": "15.05.2024.", "time": "10:30",
                   "place": "Zagreb", "type": "", "client": f"Klijent {o}", "clientOib": "12345678901",
                   "clientAddress": "Ilica 12, 10000 Zagreb", "clientPhone": "091 234 5678", "clientEmail": "",
                   "object": "Kuća", "note": "Rok izvedbe 30 dana.", "discountPercent": 5.0, "currency": "EUR",
                   "vatEnabled": True, "vatPercent": 25.0, "items": items, "previousWorks": []})
store = os.path.join(work, "merivo.sqlite")
db = sqlite3.connect(store)
db.execute("CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
db.execute("INSERT INTO preferences VALUES('merivo_offers', ?)", (json.dumps(offers, ensure_ascii=False),))
db.execute("INSERT INTO preferences VALUES('merivo_settings', ?)", (json.dumps({"language": "hr"}),))
db.commit()
db.close()

out = os.path.join(work, "pdfs")
before = resource.getrusage(resource.RUSAGE_CHILDREN)
start = time.perf_counter()
result = subprocess.run([os.path.join(build, "merivo"), "pdf", "--all", "--output", out, "--store", store],
                        stderr=subprocess.PIPE, text=True)
wall = time.perf_counter() - start
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
files = os.listdir(out) if os.path.isdir(out) else []
size = sum(os.path.getsize(os.path.join(out, f)) for f in files)
print(f"exit {result.returncode}; {len(files)} PDFs ({size / 1e6:.0f} MB) of {count} offers in {wall:.1f} s wall, "
      f"{cpu:.1f} s CPU on {os.cpu_count()} cores; peak memory {after.ru_maxrss / 1024:.0f} MB; "
      f"load average {os.getloadavg()[0]:.1f}")
print(result.stderr.strip().splitlines()[-1] if result.stderr.strip() else "")
shutil.rmtree(work)
