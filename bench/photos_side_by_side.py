#!/usr/bin/python3
"""`merivo pdf` for an offer of 10 items and 20 photos of 12 megapixels, as a whole process, side by
side with an earlier build of the tool: this build with its cache of decoded photos emptied before
every run (cold: every photo decoded, and kept), with the cache filled by the run before (warm:
every photo read back as decoded), and with no cache folder to be had (every photo decoded, none
kept: what keeping them costs); with --one-core also cold and held to one core (taskset -c 0).
hyperfine runs each in rounds whose order alternates, so that the machine's load falls on all alike;
the medians of wall time and of the rounds' mean CPU time (user + system) are printed as a Markdown
table with ratios, with the peak memory of each (maximum resident set size from /usr/bin/time -v,
median of the rounds) and the load average after each round. The cache lies in the work folder
(XDG_CACHE_HOME), never the user's. The PDFs stay in the work folder, so that their pages can be
compared.

usage: bench/photos_side_by_side.py MERIVO [--before LABEL=MERIVO ...] [--one-core] [--rounds N] [--runs N]
                                    [--work DIR]
(the ratios are over the first earlier build given, else over this build, cold)
"""
import argparse, json, os, re, shutil, statistics, subprocess, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser()
parser.add_argument("merivo")
parser.add_argument("--before", action="append", default=[], metavar="LABEL=MERIVO",
                    help="an earlier merivo binary to compare with, named by its label; may be repeated")
parser.add_argument("--one-core", action="store_true", help="also run this build, cold, held to one core")
parser.add_argument("--rounds", type=int, default=4)
parser.add_argument("--runs", type=int, default=3)
parser.add_argument("--work", help="a folder for the photos, the offer and the PDFs (made when missing)")
args = parser.parse_args()
work = args.work or tempfile.mkdtemp(prefix="merivo-photos-")
os.makedirs(work, exist_ok=True)
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
cache_home = os.path.join(work, "cache")
os.environ["XDG_CACHE_HOME"] = cache_home
# Where the tool keeps its photos: "photos" in its cache folder, named as the tool names itself.
cache = os.path.join(cache_home, "Merivo", "photos")

photo = os.path.join(work, "photo.jpg")
if not os.path.exists(photo):
    subprocess.run(["/usr/bin/python3", os.path.join(here, "make_photo.py"), photo], check=True)
# Twenty files, so that each is read and decoded as a photo of its own would be.
photos = []
for i in range(20):
    path = os.path.join(work, f"photo_{i}.jpg")
    if not os.path.exists(path):
        os.link(photo, path)
    photos.append(path)
# A photo changed within the last two seconds is not kept (the file system's clock may not have
# ticked since): the warm build would find nothing kept if the photos were that new.
time.sleep(max(0.0, os.stat(photo).st_ctime + 2.5 - time.time()))
offer = os.path.join(work, "offer.json")
items = [{"description": f"Stavka {i}", "type": "Materijal", "quantity": 2, "unit": "m2", "unitPrice": 20}
         for i in range(1, 11)]
json.dump({"number": "03/05.24", "date": "15.05.2024.", "time": "10:30", "client": "Ivan Horvat",
           "object": "Kuća", "items": items, "previousWorks": photos}, open(offer, "w"), ensure_ascii=False)


def render(merivo, output, pinned=False):
    return (["taskset", "-c", "0"] if pinned else []) + [
        os.path.abspath(merivo), "pdf", "--offer", offer, "--output", os.path.join(work, output)]


# Each program: its command, whether its cache of decoded photos is emptied before every run, and
# its cache home.
programs = {}
for number, given in enumerate(args.before):
    label, _, merivo = given.partition("=")
    programs[f"{label}, both cores"] = (render(merivo, f"before_{number}.pdf"), False, cache_home)
if args.one_core:
    programs["this build, cold, held to one core"] = (render(args.merivo, "one_core.pdf", pinned=True), True,
                                                      cache_home)
# A cache home that is a file: no folder can be made in it.
programs["this build, no cache folder"] = (render(args.merivo, "uncached.pdf"), False, photo)
programs["this build, cold (cache emptied before every run)"] = (render(args.merivo, "cold.pdf"), True, cache_home)
programs["this build, warm (cache filled)"] = (render(args.merivo, "warm.pdf"), False, cache_home)

wall, cpu, peak = ({name: [] for name in programs} for _ in range(3))
loads = []
print(f"load average before the run: {os.getloadavg()[0]:.1f}")
for round_ in range(args.rounds):
    order = list(programs.items())
    for name, (command, cold, home) in order if round_ % 2 == 0 else reversed(order):
        environment = dict(os.environ, XDG_CACHE_HOME=home)
        result = os.path.join(work, "hyperfine.json")
        prepare = ["--prepare", f"rm -rf {cache}"] if cold else []
        subprocess.run(["hyperfine", "-N", "-w", "1", "-r", str(args.runs)] + prepare +
                       ["--export-json", result, " ".join(command)], check=True, stdout=subprocess.DEVNULL,
                       env=environment)
        measured = json.load(open(result))["results"][0]
        wall[name] += measured["times"]
        cpu[name].append(measured["user"] + measured["system"])
        if cold:
            shutil.rmtree(cache, ignore_errors=True)
        timed = subprocess.run(["/usr/bin/time", "-v"] + command, check=True, capture_output=True, text=True,
                               env=environment)
        peak[name].append(int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", timed.stderr).group(1)))
    loads.append(os.getloadavg()[0])

reference = next(iter(programs)) if args.before else "this build, cold (cache emptied before every run)"
base_wall, base_cpu = statistics.median(wall[reference]), statistics.median(cpu[reference])
print(f"load average after each round: {', '.join(f'{load:.1f}' for load in loads)}\n")
print(f"ratios: {reference} over each\n")
print("| program | median wall | wall ratio | CPU (user + system) | CPU ratio | peak memory |")
print("|---|---:|---:|---:|---:|---:|")
for name in programs:
    w, c = statistics.median(wall[name]), statistics.median(cpu[name])
    print(f"| {name} | {w * 1000:.0f} ms | {base_wall / w:.2f}× | {c * 1000:.0f} ms | {base_cpu / c:.2f}× | "
          f"{statistics.median(peak[name]) / 1024:.1f} MB |")
print(f"\nPDFs and photos in {work}")


def without_creation_date(name):
    return re.sub(rb"/CreationDate \(D:[0-9Z+'-]*\)", b"", open(os.path.join(work, name), "rb").read())


same = len({without_creation_date(f"{name}.pdf") for name in ("uncached", "cold", "warm")}) == 1
print(f"this build's PDFs without a cache, cold and warm: {'the same' if same else 'NOT the same'} byte for byte "
      "apart from the creation date")
