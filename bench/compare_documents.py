#!/usr/bin/python3
"""Side by side, in one run: the comparison document drawn by hand on QPdfWriter (qt_doc), laid out
by ReportLab (rl_doc.py) and by Merivo (makeOfferPdf in process, and the whole `merivo pdf`
process), at 10, 100 and 1,000 items. Rounds interleave the programs, so that the machine's load
falls on all of them alike; medians and ratios are printed as a Markdown table.

usage: bench/compare_documents.py BUILD_DIR [--anchors DIR] [--rounds N]
"""
import argparse, json, os, resource, statistics, subprocess, time

import anchor_inputs

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--anchors", default=os.path.join(os.path.dirname(__file__), "../../shared/bench-anchors"))
parser.add_argument("--rounds", type=int, default=5)
args = parser.parse_args()
build = os.path.abspath(args.build)
anchors = anchor_inputs.anchors_folder(args.anchors)
sizes = (10, 100, 1000)
env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))

work = anchor_inputs.prepare(anchors, sizes, "merivo-compare-")
qt_doc = os.path.join(work, "qt_doc")
settings = os.path.join(work, "settings.json")

def in_process(n, reps):
    out = lambda name: os.path.join(work, name)
    return {
        "hand-drawn": [qt_doc, work, str(n), out("q.pdf"), str(reps)],
        "makeOfferPdf": [os.path.join(build, "bench/offer_pdf_timer"), out(f"offer_{n}.json"), settings, str(reps)],
        "ReportLab": ["/usr/bin/python3", os.path.join(anchors, "rl_doc.py"), work, str(n), out("r.pdf"), str(reps)],
    }

def whole(n):
    out = lambda name: os.path.join(work, name)
    return {
        "hand-drawn": [qt_doc, work, str(n), out("q.pdf")],
        "merivo pdf": [os.path.join(build, "merivo"), "pdf", "--offer", out(f"offer_{n}.json"), "--settings", settings,
                       "--output", out("m.pdf")],
        "ReportLab": ["/usr/bin/python3", os.path.join(anchors, "rl_doc.py"), work, str(n), out("r.pdf")],
    }

times = {}   # (kind, tool, n) -> [ms]
for _ in range(args.rounds):
    for n in sizes:
        for tool, command in in_process(n, 5).items():
            result = subprocess.run(command, check=True, capture_output=True, text=True, env=env)
            line = [l for l in result.stdout.splitlines() if l.startswith("{")][-1]
            times.setdefault(("in", tool, n), []).extend(json.loads(line)["times_ms"])
        for tool, command in whole(n).items():
            for _ in range(3):
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                start = time.perf_counter()
                subprocess.run(command, check=True, capture_output=True, env=env)
                wall = (time.perf_counter() - start) * 1000
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
                times.setdefault(("whole", tool, n), []).append(wall)
                times.setdefault(("cpu", tool, n), []).append(cpu)

med = lambda key: statistics.median(times[key])
print(f"load average at the end: {os.getloadavg()[0]:.1f}\n")
print("| items | hand-drawn | makeOfferPdf | ReportLab | layout over hand-drawn | ReportLab / makeOfferPdf |")
print("|---:|---:|---:|---:|---:|---:|")
for n in sizes:
    q, m, r = med(("in", "hand-drawn", n)), med(("in", "makeOfferPdf", n)), med(("in", "ReportLab", n))
    print(f"| {n:,} | {q:.1f} ms | {m:.1f} ms | {r:.1f} ms | {100 * (m / q - 1):+.0f} % | {r / m:.1f}× |")
print("\nWhole process, start to PDF written (wall; user + system CPU):\n")
print("| items | hand-drawn | merivo pdf | ReportLab | merivo over hand-drawn | ReportLab / merivo |")
print("|---:|---:|---:|---:|---:|---:|")
for n in sizes:
    cells = []
    for tool in ("hand-drawn", "merivo pdf", "ReportLab"):
        cells.append(f"{med(('whole', tool, n)):.0f} ms; {med(('cpu', tool, n)):.0f} ms")
    q, m, r = (med(("whole", t, n)) for t in ("hand-drawn", "merivo pdf", "ReportLab"))
    print(f"| {n:,} | " + " | ".join(cells) + f" | {100 * (m / q - 1):+.0f} % | {r / m:.1f}× |")
