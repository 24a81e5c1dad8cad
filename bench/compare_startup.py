#!/usr/bin/python3
"""The whole `merivo pdf` process for the 10-item comparison document, side by side with the
hand-drawn program (qt_doc) and with the tool's own start and exit (`merivo --help`), and, when
given, earlier builds of the tool (both commands each). hyperfine runs each program in rounds whose
order alternates, so that the machine's load falls on all alike; the medians of wall time and of the
rounds' mean CPU time (user + system, which load inflates less) are printed as a Markdown table with
ratios.

usage: bench/compare_startup.py BUILD_DIR [--before [LABEL=]MERIVO ...] [--rounds N] [--runs N]
                                [--anchors DIR]
"""
import argparse, json, os, statistics, subprocess

import anchor_inputs

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--before", action="append", default=[],
                    help="an earlier merivo binary to compare with, as LABEL=PATH or PATH; may be repeated")
parser.add_argument("--rounds", type=int, default=4)
parser.add_argument("--runs", type=int, default=10)
parser.add_argument("--anchors", default=os.path.join(os.path.dirname(__file__), "../../shared/bench-anchors"))
args = parser.parse_args()
work = anchor_inputs.prepare(anchor_inputs.anchors_folder(args.anchors), (10,), "merivo-startup-")
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

def render(merivo, output):
    return [merivo, "pdf", "--offer", os.path.join(work, "offer_10.json"), "--settings",
            os.path.join(work, "settings.json"), "--output", os.path.join(work, output)]

merivo = os.path.join(os.path.abspath(args.build), "merivo")
programs = {"hand-drawn qt_doc": [os.path.join(work, "qt_doc"), work, "10", os.path.join(work, "q.pdf")]}
for index, given in enumerate(args.before):
    label, _, path = given.rpartition("=")
    label = label or ("earlier build" if len(args.before) == 1 else f"earlier build {index + 1}")
    programs[f"merivo pdf, {label}"] = render(os.path.abspath(path), f"before{index}.pdf")
    programs[f"merivo --help, {label}"] = [os.path.abspath(path), "--help"]
programs["merivo pdf"] = render(merivo, "m.pdf")
programs["merivo --help"] = [merivo, "--help"]

wall, cpu, loads = {name: [] for name in programs}, {name: [] for name in programs}, []
for round_ in range(args.rounds):
    order = list(programs.items())
    for name, command in order if round_ % 2 == 0 else reversed(order):
        result = os.path.join(work, "hyperfine.json")
        subprocess.run(["hyperfine", "-N", "-w", "2", "-r", str(args.runs), "--export-json", result,
                        " ".join(command)], check=True, stdout=subprocess.DEVNULL)
        measured = json.load(open(result))["results"][0]
        wall[name] += measured["times"]
        cpu[name].append(measured["user"] + measured["system"])
    loads.append(os.getloadavg()[0])

floor = statistics.median(cpu["hand-drawn qt_doc"])
print(f"load average after each round: {', '.join(f'{load:.1f}' for load in loads)}\n")
print("| program | median wall | CPU (user + system) | CPU over hand-drawn |")
print("|---|---:|---:|---:|")
for name in programs:
    c = statistics.median(cpu[name])
    print(f"| {name} | {statistics.median(wall[name]) * 1000:.0f} ms | {c * 1000:.1f} ms | {c / floor:.2f}× |")
