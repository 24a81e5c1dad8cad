#!/usr/bin/python3
"""The whole archive as PDFs: `merivo pdf --all` over a store of OFFERS offers of 20 items each
(a firm's year), timed as a whole process with its peak memory; with --before, side by side with
earlier builds of the tool, in rounds whose order alternates, so that the machine's load falls on
all alike, and the medians and ratios (the first earlier build's figure over each) as a Markdown
table.

usage: bench/archive_export_bench.py BUILD_DIR [OFFERS] [--before LABEL=MERIVO ...] [--rounds N]
       (default 10,000 offers, one round)

The store is written in the one-text-per-key layout (table preferences), which every version of
the program reads."""
import argparse, json, os, shutil, sqlite3, statistics, subprocess, tempfile, time

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("offers", type=int, nargs="?", default=10000)
parser.add_argument("--before", action="append", default=[], metavar="LABEL=MERIVO",
                    help="an earlier merivo binary to compare with, named by its label; may be repeated")
parser.add_argument("--rounds", type=int, default=1)
args = parser.parse_args()
count = args.offers
tools = [(label, os.path.abspath(path)) for label, path in (b.split("=", 1) for b in args.before)]
tools.append(("this build", os.path.join(os.path.abspath(args.build), "merivo")))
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



def run(merivo):
    """One `merivo pdf --all` into a fresh folder: wall and CPU seconds, peak memory in MB."""
    out = os.path.join(work, "pdfs")
    start = time.perf_counter()
    process = subprocess.Popen([merivo, "pdf", "--all", "--output", out, "--store", store],
                               stderr=subprocess.PIPE, text=True)
    error = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    files = os.listdir(out) if os.path.isdir(out) else []
    size = sum(os.path.getsize(os.path.join(out, f)) for f in files)
    shutil.rmtree(out, ignore_errors=True)
    cpu = usage.ru_utime + usage.ru_stime
    print(f"{merivo}: exit {process.returncode}; {len(files)} PDFs ({size / 1e6:.0f} MB) of {count} offers in "
          f"{wall:.1f} s wall, {cpu:.1f} s CPU on {os.cpu_count()} cores; peak memory "
          f"{usage.ru_maxrss / 1024:.0f} MB; load average {os.getloadavg()[0]:.1f}", flush=True)
    if error.strip():
        print(error.strip().splitlines()[-1])
    return wall, cpu, usage.ru_maxrss / 1024


figures = {label: [] for label, _ in tools}
for round_number in range(args.rounds):
    for label, merivo in tools if round_number % 2 == 0 else reversed(tools):
        figures[label].append(run(merivo))

if len(tools) > 1 or args.rounds > 1:
    median = lambda label, i: statistics.median(f[i] for f in figures[label])
    first = tools[0][0]
    print(f"\n{count:,} offers, medians of {args.rounds} rounds:\n")
    print("| build | wall | CPU (user + system) | CPU per offer | peak memory | wall ratio | CPU ratio |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for label, _ in tools:
        wall, cpu, memory = median(label, 0), median(label, 1), median(label, 2)
        print(f"| {label} | {wall:.1f} s | {cpu:.1f} s | {1000 * cpu / count:.1f} ms | {memory:.0f} MB | "
              f"{median(first, 0) / wall:.2f}× | {median(first, 1) / cpu:.2f}× |")
shutil.rmtree(work)
