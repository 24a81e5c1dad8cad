"""Drives the real Merivo program as a user and a screen reader would: it starts `tavrel` with a
private data folder, finds controls through the accessibility tree (AT-SPI) by role and accessible
name, clicks and types, and closes the window like a window manager does.

Run inside a D-Bus session; the driver starts its own Xvfb on a free display:
    dbus-run-session -- /usr/bin/python3 home_test.py --build BUILD_DIR
"""

import argparse
import collections
import os
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402
from Xlib import X, display as xdisplay, protocol


def build_dir():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--build", required=True)
    args, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    return os.path.abspath(args.build)


BUILD_DIR = None


class Store:
    """The program's SQLite file inside a private XDG data folder."""

    def __init__(self, data_home):
        self.path = os.path.join(data_home, "Merivo", "merivo.sqlite")

    def exists(self):
        return os.path.exists(self.path)

    def put(self, **values):
        """Writes values the way tools wrote them before records had rows: the program brings
        such a store up to date when it starts."""
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        with sqlite3.connect(self.path) as db:
            db.execute("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
            for key, value in values.items():
                db.execute("INSERT OR REPLACE INTO preferences(key, value) VALUES(?, ?)", (key, value))

    def get(self, key):
        """A stored value as one JSON text, as the earlier layout held it; None when never written."""
        with sqlite3.connect(self.path) as db:
            if db.execute("PRAGMA user_version").fetchone()[0] < 2:
                row = db.execute("SELECT value FROM preferences WHERE key = ?", (key,)).fetchone()
                return row[0] if row else None
            if key == "merivo_settings":
                row = db.execute("SELECT json FROM settings WHERE id = 1").fetchone()
                return row[0] if row else None
            table = "offers" if key == "merivo_offers" else "prices"
            texts = [row[0] for row in db.execute("SELECT json FROM %s ORDER BY position" % table)]
            return "[" + ",".join(texts) + "]" if texts else None

    def set_aside(self):
        with sqlite3.connect(self.path) as db:
            return db.execute("SELECT key, value FROM set_aside").fetchall()


# Where a window is on the screen and how large it is.
Geometry = collections.namedtuple("Geometry", "x y width height")


def windows_of(pid):
    """The top-level windows of the process `pid` as the X server holds them, in stacking order:
    (id, viewable, geometry on the screen). A window manager puts each program's window into a
    frame of its own (one or two windows deep), so the windows without an owner are looked into as
    well; a window that names its process is not (its children are its own parts)."""
    d = xdisplay.Display()
    try:
        root = d.screen().root
        pid_atom = d.intern_atom("_NET_WM_PID")
        result = []
        stack = [(window, 1) for window in reversed(root.query_tree().children)]
        while stack:
            window, depth = stack.pop()
            try:
                prop = window.get_full_property(pid_atom, X.AnyPropertyType)
                if prop:
                    if prop.value[0] == pid:
                        viewable = window.get_attributes().map_state == X.IsViewable
                        size = window.get_geometry()
                        at = root.translate_coords(window, 0, 0)
                        result.append((window.id, viewable, Geometry(at.x, at.y, size.width, size.height)))
                elif depth < 3:
                    stack.extend((child, depth + 1) for child in reversed(window.query_tree().children))
            except Exception:
                pass  # the window went meanwhile
        return result
    finally:
        d.close()


class Program:
    """One run of tavrel."""

    def __init__(self, data_home, documents=None, extra_env=None):
        self.data_home = data_home
        env = dict(os.environ)
        # A home of its own: nothing the program saves (photos, downloads) reaches the real one.
        home = os.path.join(os.path.dirname(data_home), "home")
        os.makedirs(home, exist_ok=True)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": data_home,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
        })
        if documents:
            env["XDG_DOCUMENTS_DIR"] = documents
        env.update(extra_env or {})
        self.env = env
        # Now and then a program started right after another one never reaches the accessibility
        # registry (the program itself runs fine); such a start is retried once.
        # The program's output goes to a file: a pipe nobody reads fills up and blocks the program.
        self.output_path = os.path.join(os.path.dirname(data_home), "tavrel-output.txt")
        for attempt in range(2):
            with open(self.output_path, "wb") as output:
                self.process = subprocess.Popen([os.path.join(BUILD_DIR, "tavrel")], env=env,
                                                stdout=output, stderr=subprocess.STDOUT)
            try:
                self.app = self._wait_for_application(timeout=15 if attempt == 0 else 30)
                return
            except AssertionError:
                if attempt == 1 or self.process.poll() is not None:
                    raise
                self.process.kill()
                self.process.wait()

    def _wait_for_application(self, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("tavrel ended early: %s" % self.output())
            # The accessibility library learns of new programs from D-Bus signals, which only arrive
            # while its main context runs; its cache of the desktop may also still list the last run.
            context = GLib.MainContext.default()
            while context.pending():
                context.iteration(False)
            desktop = pyatspi.Registry.getDesktop(0)
            try:
                Atspi.Accessible.clear_cache(desktop)
            except Exception:
                pass
            # A program that has just ended can linger in the list and fail every call; look at
            # each entry on its own.
            for index in range(desktop.childCount):
                try:
                    app = desktop.getChildAtIndex(index)
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                except Exception:
                    continue
            time.sleep(0.2)
        if os.environ.get("MERIVO_E2E_DEBUG"):
            subprocess.run(["sh", "-c", "ps aux | grep -E 'at-spi|dbus|tavrel' | grep -v grep"])
        raise AssertionError("tavrel never showed up in the accessibility tree (%d programs listed)"
                             % pyatspi.Registry.getDesktop(0).childCount)

    # Finding controls -------------------------------------------------------------------------

    def nodes(self, root=None):
        """Every showing node under root, depth first."""
        stack = [root or self.app]
        while stack:
            node = stack.pop()
            try:
                state = node.getState()
                if node is not self.app and not state.contains(pyatspi.STATE_SHOWING):
                    continue
                yield node
                stack.extend(reversed([node.getChildAtIndex(i) for i in range(node.childCount)]))
            except Exception:
                continue

    def find_all(self, name=None, role=None, contains=None):
        found = []
        for node in self.nodes():
            try:
                node_name = node.name or ""
                if name is not None and node_name != name:
                    continue
                if contains is not None and contains not in node_name and contains not in (node.description or ""):
                    continue
                if role is not None and node.getRole() != role:
                    continue
                found.append(node)
            except Exception:
                continue
        return found

    def find(self, name=None, role=None, contains=None, timeout=10):
        deadline = time.time() + timeout
        while True:
            found = self.find_all(name, role, contains)
            if found:
                return found[0]
            if time.time() > deadline:
                raise AssertionError("no control named %r (role %r, containing %r); showing: %s"
                                     % (name, role, contains, self.visible_names()))
            time.sleep(0.2)

    def find_in(self, root, name=None, role=None, timeout=10):
        """The first showing node under `root` (itself excluded) with this name and role."""
        deadline = time.time() + timeout
        while True:
            for node in self.nodes(root):
                try:
                    if node is root or (name is not None and node.name != name):
                        continue
                    if role is None or node.getRole() == role:
                        return node
                except Exception:
                    continue
            if time.time() > deadline:
                raise AssertionError("no control named %r (role %r) under %r" % (name, role, root.name))
            time.sleep(0.2)

    def visible_names(self):
        names = []
        for node in self.nodes():
            try:
                if node.name:
                    names.append(node.name)
            except Exception:
                pass
        return names

    def wait_until(self, condition, timeout=10, what="condition"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.2)
        raise AssertionError("timed out waiting for %s; showing: %s" % (what, self.visible_names()))

    # Acting -----------------------------------------------------------------------------------

    def click(self, node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        index = names.index("Press") if "Press" in names else 0
        action.doAction(index)

    def do_action(self, node, action_name):
        """Runs the action of `node` called `action_name` (\"Press\", \"ShowMenu\" …)."""
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if action_name not in names:
            raise AssertionError("%r has no action %r, only %r" % (node.name, action_name, names))
        action.doAction(names.index(action_name))

    def press(self, name, role=pyatspi.ROLE_PUSH_BUTTON, timeout=10):
        self.click(self.find(name=name, role=role, timeout=timeout))

    def press_in(self, container_name, name, role=pyatspi.ROLE_PUSH_BUTTON, timeout=10):
        """Presses the button named `name` inside the window or dialog named `container_name`: an
        accessibility action reaches a button behind a modal dialog too, so the dialog's own one
        is picked explicitly."""
        container = self.find(name=container_name, timeout=timeout)
        for node in self.nodes(container):
            try:
                if node.name == name and node.getRole() == role:
                    self.click(node)
                    return
            except Exception:
                continue
        raise AssertionError("no control named %r in %r" % (name, container_name))

    def set_text(self, node, text):
        node.queryEditableText().setTextContents(text)

    def text_of(self, node):
        t = node.queryText()
        return t.getText(0, t.characterCount)

    # Window -----------------------------------------------------------------------------------

    def window_ids(self):
        return windows_of(self.process.pid)

    def wait_shown(self, timeout=10):
        """The main window as the X server sees it once it is mapped: (id, viewable, geometry)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            shown = [w for w in self.window_ids() if w[1]]
            if shown:
                return shown[0]
            time.sleep(0.1)
        raise AssertionError("the main window was never shown")

    def close_window(self):
        """Asks the main window to close, as a window manager's close button does."""
        self.wait_shown()
        d = xdisplay.Display()
        try:
            wm_protocols = d.intern_atom("WM_PROTOCOLS")
            wm_delete = d.intern_atom("WM_DELETE_WINDOW")
            for window_id, viewable, _ in self.window_ids():
                if not viewable:
                    continue
                window = d.create_resource_object("window", window_id)
                event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                                     data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
                window.send_event(event)
            # A round trip before hanging up: the X server drops the requests still unread on a
            # connection it finds closed, and the request would then never reach the program.
            d.sync()
        finally:
            d.close()

    def close_for_question(self, question_name, timeout=10):
        """Asks the main window to close once and returns the question named `question_name`, which
        the program shows instead of ending."""
        self.close_window()
        return self.find(name=question_name, timeout=timeout)

    def wait_exit(self, timeout=20):
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            if os.environ.get("MERIVO_E2E_DEBUG"):
                subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt 12"])
            # What the program was doing tells an unanswered close (its window still shown, with
            # or without a question) from an end that takes long (its window gone).
            shown = [w for w in self.window_ids() if w[1]]
            names = self.visible_names() if shown else []
            self.process.kill()
            raise AssertionError("tavrel did not end after its window was closed; %s; output: %s"
                                 % ("its window still shows: %s" % names if shown else "its window is gone",
                                    self.output()[-2000:]))
        self.stderr = self.output()
        return code

    def output(self):
        """What the program has written to its standard output and error so far."""
        with open(self.output_path, "rb") as output:
            return output.read().decode("utf-8", "replace")

    def close(self, timeout=10):
        """Asks the main window to close once, as a click on its close button does, and returns the
        exit code. A program that ignores the request fails here: it is not asked again."""
        if self.process.poll() is None:
            try:
                self.close_window()
            except AssertionError:
                pass  # no window shown any more: the program is on its way out
        return self.wait_exit(timeout=timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def screenshot(self, path):
        """The whole screen as a PNG (with Debian's python3-pil), for looking at by hand."""
        from PIL import ImageGrab
        ImageGrab.grab(xdisplay=None).save(path)


class ProgramTest(unittest.TestCase):
    """A test with a fresh private data folder; programs started by a test are ended after it."""

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.data_home = os.path.join(self.temp.name, "data")
        self.documents = os.path.join(self.temp.name, "Documents")
        os.makedirs(self.documents)
        self.store = Store(self.data_home)
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.kill()
        self.temp.cleanup()

    def start(self, **kwargs):
        program = Program(self.data_home, self.documents, **kwargs)
        self.programs.append(program)
        return program


def start_xvfb():
    """Starts a private X server on a display number it picks itself (no race with other servers)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1400x900x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


def main():
    global BUILD_DIR
    BUILD_DIR = build_dir()
    server = start_xvfb()
    try:
        program = unittest.main(verbosity=2, exit=False)
    finally:
        server.terminate()
        server.wait()
    sys.exit(0 if program.result.wasSuccessful() else 1)
