"""The comparison document's inputs, shared by the side-by-side benchmarks: the hand-drawn program
(qt_doc, built here from the shared bench anchors), its rows (gen_data.py) and the same rows as
Merivo offers (to_offer.py), with settings naming the same logo."""
import json, os, subprocess, sys, tempfile


def anchors_folder(given):
    folder = os.path.abspath(given)
    return folder if os.path.isfile(os.path.join(folder, "qt_doc.cpp")) else "/work/shared/bench-anchors"


def prepare(anchors, sizes, prefix):
    """A fresh folder with doc_N.json, logo.png, offer_N.json for each size, settings.json and qt_doc."""
    work = tempfile.mkdtemp(prefix=prefix)
    subprocess.run([sys.executable, os.path.join(anchors, "gen_data.py"), work], check=True, stdout=subprocess.DEVNULL)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Gui", "qrcodegencpp"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-O2", "-std=c++17", "-fPIC", os.path.join(anchors, "qt_doc.cpp"), "-o",
                    os.path.join(work, "qt_doc")] + flags, check=True)
    json.dump({"logoPath": os.path.join(work, "logo.png"), "language": "hr"},
              open(os.path.join(work, "settings.json"), "w"))
    for n in sizes:
        subprocess.run([sys.executable, os.path.join(anchors, "to_offer.py"), work, str(n),
                        os.path.join(work, f"offer_{n}.json")], check=True)
    return work
