"""tavrel.exe, cross-compiled with MinGW-w64, run under Wine against the stand-in engine DLL.

The stand-in engine logs every call it receives (MERIVO_STAND_IN_LOG), reports the main window's
visibility and frame rectangle when it draws its first frame and right after the host's callback,
and asks the window to close once it has been shown (MERIVO_STAND_IN_CLOSE), as a user would.

Needs a display (run under xvfb-run with a screen large enough for 1920 x 1080 windows) and the
programs from MERIVO_WINDOWS_BIN. Every Wine call has its own time limit; Wine runs in a fresh
prefix in a temporary folder that is removed afterwards.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

BIN = Path(os.environ.get("MERIVO_WINDOWS_BIN", "")).resolve()
RUN_LIMIT = 90  # seconds for one program run under Wine
BOOT_LIMIT = 420  # the first start of a fresh prefix


class Wine:
    def __init__(self):
        self.folder = Path(tempfile.mkdtemp(prefix="merivo-wine-"))
        self.env = dict(os.environ)
        self.env.update(
            WINEPREFIX=str(self.folder / "prefix"),
            WINEDEBUG="-all",
            # No Mono or Gecko installer dialogs in a fresh prefix.
            WINEDLLOVERRIDES="mscoree,mshtml=",
            WINEARCH="win64",
        )
        self.dpi = None

    def run(self, arguments, limit=RUN_LIMIT, extra_env=None):
        env = dict(self.env)
        env.update(extra_env or {})
        try:
            return subprocess.run(arguments, cwd=BIN, env=env, capture_output=True, timeout=limit)
        except subprocess.TimeoutExpired:
            self.stop()
            raise

    def boot(self):
        self.run(["wineboot", "-i"], limit=BOOT_LIMIT)
        self.set_dpi(96)

    def set_dpi(self, dpi):
        if dpi == self.dpi:
            return
        key = r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"
        self.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"])
        # The DPI is read when the Wine session starts: end the running one.
        self.run(["wineserver", "-w"])
        self.dpi = dpi

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60, check=False)

    def remove(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


WINE = None


def setUpModule():
    global WINE
    WINE = Wine()
    WINE.boot()


def tearDownModule():
    WINE.remove()


class Run:
    """One start of tavrel.exe: its exit code, standard error and the stand-in engine's log."""

    def __init__(self, arguments, dpi=96, via_launcher=False, fail_engine=False, refuse_close=False):
        WINE.set_dpi(dpi)
        log = WINE.folder / "engine.log"
        log.unlink(missing_ok=True)
        env = {"MERIVO_STAND_IN_LOG": "Z:" + str(log).replace("/", "\\"), "MERIVO_STAND_IN_CLOSE": "1"}
        if fail_engine:
            env["MERIVO_STAND_IN_FAIL"] = "1"
        if refuse_close:
            env["MERIVO_STAND_IN_REFUSE_CLOSE"] = "1"
        command = ["wine", "launcher.exe", "tavrel.exe"] if via_launcher else ["wine", "tavrel.exe"]
        result = WINE.run(command + arguments, extra_env=env)
        self.stdout = result.stdout.decode("utf-8", "replace")
        self.stderr = result.stderr.decode("utf-8", "replace")
        self.exit_code = result.returncode
        if via_launcher:
            codes = [line for line in self.stdout.splitlines() if line.startswith("exit=")]
            self.exit_code = int(codes[-1][5:]) if codes else None
        self.log = log.read_text("utf-8").splitlines() if log.exists() else []

    def arguments(self):
        return [line.split("]=", 1)[1] for line in self.log if line.startswith("arg[")]

    def line(self, prefix):
        found = [line for line in self.log if line.startswith(prefix)]
        return found[0] if found else None


class StartAndClose(unittest.TestCase):
    def test_arguments_reach_the_engine_exactly(self):
        run = Run(["--x", "a b"])
        self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual(run.arguments(), ["--x", "a b"])
        self.assertEqual(
            run.line("create "),
            r"create assets=data\assets icu=data\icudtl.dat app=data\app.so entry=(default) argc=2",
        )

    def test_window_is_placed_for_the_monitor_dpi_and_shown_only_after_the_first_frame(self):
        for dpi, rect in [(96, "10,10,1280,720"), (120, "12,12,1600,900"), (144, "15,15,1920,1080")]:
            with self.subTest(dpi=dpi):
                run = Run([], dpi=dpi)
                self.assertEqual(run.exit_code, 0, run.stderr)
                self.assertIn(f"dpi {dpi}", run.log)
                self.assertEqual(run.line("frame root"), f"frame root visible=0 rect={rect}")
                self.assertEqual(run.line("after-callback root"), f"after-callback root visible=1 rect={rect}")
                # What the user sees of the engine: its view, a visible child over the whole client area.
                self.assertEqual(run.line("view "), "view child=1 parent-is-main=1 visible=1 covers-client=1")

    def test_start_up_runs_in_order_and_closing_ends_the_engine_with_exit_code_0(self):
        run = Run([])
        self.assertEqual(run.exit_code, 0, run.stderr)
        steps = [line.split(" ")[0] for line in run.log if not line.startswith(("arg[", "publish"))]
        self.assertEqual(
            steps,
            ["dpi", "create", "view-controller-create"] + ["registrar"] * 7
            + ["frame-callback-set", "force-redraw", "frame", "after-callback", "view", "offered",
               "view-controller-destroy"],
        )
        registered = [line.split(" ")[1] for line in run.log if line.startswith("registrar ")]
        self.assertEqual(
            registered,
            [
                "file_dialogs", "gallery_saver", "printing", "downloads_saver", "link_opener", "postgres_store",
                "preferences_store",
            ],
        )
        # Each registration function got the registrar that was requested for it.
        published = [line.split(" ")[1] for line in run.log if line.startswith("publish ")]
        self.assertEqual(published, registered)

    def test_a_close_the_application_refuses_keeps_the_window(self):
        run = Run([], refuse_close=True)
        self.assertEqual(run.exit_code, 0, run.stderr)
        steps = [line.split(" ")[0] for line in run.log]
        # The refused close left the window as it was; the next close ended the program in order.
        self.assertLess(steps.index("refused"), steps.index("close-again"))
        self.assertTrue(run.line("close-again root").startswith("close-again root visible=1 "), run.log)
        self.assertLess(steps.index("close-again"), steps.index("offered"))
        self.assertEqual(run.line("offered"), "offered WM_DESTROY")

    def test_failing_engine_gives_exit_code_1_one_error_line_and_no_window(self):
        run = Run([], fail_engine=True)
        self.assertEqual(run.exit_code, 1)
        lines = [line for line in run.stderr.splitlines() if line.strip()]
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertIn("app.so", lines[0])
        self.assertIsNone(run.line("view-controller-create"))
        self.assertIsNone(run.line("frame"))

    def test_maximised_start_and_unconvertible_argument(self):
        # Started like a shortcut set to "maximised", with an argument that is a lone UTF-16 surrogate.
        run = Run(["ok", "--lone-surrogate", "last"], via_launcher=True)
        self.assertEqual(run.exit_code, 0, run.stdout + run.stderr)
        self.assertEqual(run.arguments(), ["ok", "", "last"])
        self.assertEqual(run.line("after-callback root"), "after-callback root visible=1 rect=10,10,1280,720")


class Utf8Conversion(unittest.TestCase):
    def test_to_utf8(self):
        result = WINE.run(["wine", "utils_test.exe"])
        output = result.stdout.decode("utf-8", "replace")
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("10 passed, 0 failed", output)

    def test_command_line_arguments_skip_the_program_path(self):
        result = WINE.run(["wine", "utils_test.exe", "--print", "--x", "a b", "Čakovec"])
        printed = [bytes.fromhex(line[4:]).decode("utf-8") for line in result.stdout.decode().splitlines()
                   if line.startswith("arg ")]
        self.assertEqual(printed, ["--print", "--x", "a b", "Čakovec"])


def version_block(data):
    """The string table and fixed file information of a VS_VERSIONINFO resource."""

    def read_key(offset):
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le"), end + 2

    def align(offset):
        return (offset + 3) & ~3

    strings = {}

    def walk(offset, depth):
        length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
        key, position = read_key(offset + 6)
        position = align(position)
        if depth == 3 and value_type == 1:
            strings[key] = data[position:position + 2 * value_length].decode("utf-16-le").rstrip("\0")
            return offset + length
        fixed = data[position:position + value_length] if depth == 0 else b""
        position = align(position + (value_length if value_type == 0 else 2 * value_length))
        while position < offset + length:
            position = align(walk(position, depth + 1))
        return fixed or offset + length

    fixed = walk(0, 0)
    return strings, fixed


class Resources(unittest.TestCase):
    exe = BIN / "tavrel.exe"

    def extract(self, *selector):
        return subprocess.run(["wrestool", "-x", *selector, str(self.exe)], capture_output=True, check=True,
                              timeout=60).stdout

    def test_icon_group_101_has_ten_images(self):
        with tempfile.TemporaryDirectory() as folder:
            icon = Path(folder) / "group.ico"
            icon.write_bytes(self.extract("--type=14", "--name=101"))
            listing = subprocess.run(["icotool", "-l", str(icon)], capture_output=True, text=True, check=True).stdout
        images = set()
        for line in listing.splitlines():
            fields = dict(part[2:].split("=") for part in line.split() if "=" in part)
            images.add((int(fields["width"]), int(fields["bit-depth"])))
        self.assertEqual(len(listing.splitlines()), 10)
        self.assertEqual(images, {(256, 32)} | {(size, bits) for size in (48, 32, 16) for bits in (4, 8, 32)})

    def test_version_block(self):
        strings, fixed = version_block(self.extract("--type=16", "--raw"))
        for key, value in [("FileVersion", "1.0.0+1"), ("ProductVersion", "1.0.0+1"), ("FileDescription", "tavrel"),
                           ("InternalName", "tavrel"), ("ProductName", "tavrel"), ("OriginalFilename", "tavrel.exe")]:
            self.assertEqual(strings.get(key), value, key)
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual((file_ms, file_ls, product_ms, product_ls), (0x10000, 0x1, 0x10000, 0x1))  # 1.0.0.1

    def test_manifest(self):
        manifest = self.extract("--type=24", "--raw").decode("utf-8")
        self.assertIn('level="asInvoker"', manifest)
        self.assertIn('uiAccess="false"', manifest)
        self.assertIn(">PerMonitorV2</dpiAwareness>", manifest)
        self.assertIn('Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"', manifest)


if __name__ == "__main__":
    unittest.main()
