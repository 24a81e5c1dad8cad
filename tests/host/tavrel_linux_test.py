"""tavrel on Linux as a user starts it, under a virtual X server (run under xvfb-run).

Most cases run the built program from a folder laid out as delivered, with the probe application
library as data/app.so: it logs the arguments it receives and the number of frames drawn before
the main window was shown (MERIVO_PROBE_LOG). The last case builds the Debian package, unpacks it
into an empty root and starts the real program from there as the menu entry does.

Every wait has a limit; a program still running at the end is killed.
"""

import configparser
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from Xlib import X, display, protocol

BUILD = Path(os.environ["MERIVO_BUILD_DIR"])
PROBE_APP = Path(os.environ["MERIVO_PROBE_APP"])
WAIT_LIMIT = 60  # seconds for a window to appear or a program to end


class Program:
    """A started tavrel, its X window and its end."""

    def __init__(self, executable, arguments=(), env=None):
        self.folder = Path(tempfile.mkdtemp(prefix="merivo-tavrel-"))
        self.log = self.folder / "probe.log"
        runtime = self.folder / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = dict(os.environ)
        self.env.update(HOME=str(self.folder), XDG_RUNTIME_DIR=str(runtime), XDG_DATA_HOME=str(self.folder / "data"),
                        XDG_CONFIG_HOME=str(self.folder / "config"), MERIVO_PROBE_LOG=str(self.log),
                        LANG="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update(env or {})
        self.process = subprocess.Popen([str(executable), *arguments], env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.display = display.Display()

    def window(self):
        """The viewable top-level window titled "Merivo", once there is one."""
        deadline = time.monotonic() + WAIT_LIMIT
        while time.monotonic() < deadline and self.process.poll() is None:
            stack = [self.display.screen().root]
            while stack:
                window = stack.pop()
                try:
                    if window.get_wm_name() == "Merivo" and window.get_attributes().map_state == X.IsViewable:
                        return window
                    stack.extend(window.query_tree().children)
                except Exception:  # a window that went away while we looked
                    continue
            time.sleep(0.1)
        return None

    def geometry(self, window):
        root = self.display.screen().root
        origin = root.translate_coords(window, 0, 0)
        size = window.get_geometry()
        return origin.x, origin.y, size.width, size.height

    def close(self, window):
        """What the window manager sends when the user clicks the close button."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()

    def finish(self):
        """Exit code, standard error (lines) and the probe's log (lines)."""
        try:
            _, stderr = self.process.communicate(timeout=WAIT_LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, stderr = self.process.communicate()
        stderr = stderr.decode("utf-8", "replace")
        log = self.log.read_text("utf-8").splitlines() if self.log.exists() else []
        self.display.close()
        shutil.rmtree(self.folder, ignore_errors=True)
        return self.process.returncode, [line for line in stderr.splitlines() if line.strip()], log


def delivered_layout(folder, app_library):
    """tavrel with data/ beside it, as installed."""
    shutil.copy2(BUILD / "tavrel", folder / "tavrel")
    (folder / "data").mkdir()
    if app_library:
        shutil.copy2(app_library, folder / "data" / "app.so")
    return folder / "tavrel"


class LinuxHost(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="merivo-layout-"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_shown_after_the_first_frame_at_the_scaled_geometry_and_exit_0_on_close(self):
        tavrel = delivered_layout(self.folder, PROBE_APP)
        for scale, expected in [("1", (10, 10, 1280, 720)), ("1.5", (15, 15, 1920, 1080))]:
            with self.subTest(scale=scale):
                program = Program(tavrel, ["--x", "a b", "-reverse"], env={"QT_SCALE_FACTOR": scale})
                window = program.window()
                self.assertIsNotNone(window, "no window appeared")
                geometry = program.geometry(window)
                variant = window.get_full_property(program.display.intern_atom("_GTK_THEME_VARIANT"), X.AnyPropertyType)
                program.close(window)
                code, stderr, log = program.finish()
                self.assertEqual(geometry, expected)
                # The title bar follows the desktop's palette, light on a bare X server.
                self.assertEqual(variant.value if variant else None, b"light")
                self.assertEqual(code, 0, stderr)
                # Every argument after the program path, Qt's own options included.
                self.assertEqual([line[4:] for line in log if line.startswith("arg ")], ["--x", "a b", "-reverse"])
                self.assertIn("window visible at start=0", log)
                shown = [line for line in log if line.startswith("shown frames=")]
                self.assertEqual(len(shown), 1, log)
                self.assertGreater(int(shown[0].split("=")[1]), 0, "shown before a frame was drawn")

    def test_runs_on_qt_platforms_without_x11_windows(self):
        # No window manager to ask there: the probe application closes the window once shown.
        tavrel = delivered_layout(self.folder, PROBE_APP)
        for platform in ["offscreen", "minimal"]:
            with self.subTest(platform=platform):
                program = Program(tavrel, env={"QT_QPA_PLATFORM": platform, "MERIVO_PROBE_CLOSE": "1"})
                code, stderr, log = program.finish()
                self.assertEqual(code, 0, stderr)
                self.assertEqual(len([line for line in log if line.startswith("shown frames=")]), 1, log)

    def test_missing_application_library_gives_exit_1_and_one_line(self):
        tavrel = delivered_layout(self.folder, None)
        code, stderr, _ = Program(tavrel).finish()
        self.assertEqual(code, 1)
        self.assertEqual(len(stderr), 1, stderr)
        self.assertIn("data/app.so", stderr[0])

    def test_debian_package_installs_and_starts_from_its_menu_entry(self):
        packages = self.folder / "packages"
        subprocess.run(["cpack", "-G", "DEB", "-B", str(packages), "--config", str(BUILD / "CPackConfig.cmake")],
                       check=True, capture_output=True, timeout=600)
        package = next(packages.glob("merivo_*.deb"))
        root = self.folder / "root"
        subprocess.run(["dpkg-deb", "-x", str(package), str(root)], check=True, timeout=120)

        entry = configparser.ConfigParser(interpolation=None)
        entry.read(root / "usr/share/applications/merivo.desktop")
        command = entry["Desktop Entry"]["Exec"].split()[0]
        icon = entry["Desktop Entry"]["Icon"]
        self.assertTrue((root / "usr/share/icons/hicolor/512x512/apps" / f"{icon}.png").is_file())

        program = Program(root / "usr/bin" / command)
        window = program.window()
        self.assertIsNotNone(window, "the installed program showed no window")
        program.close(window)
        code, stderr, _ = program.finish()
        self.assertEqual(code, 0, stderr)


if __name__ == "__main__":
    unittest.main()
