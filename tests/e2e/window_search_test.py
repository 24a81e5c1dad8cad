"""The driver finds the program's window on the screen whether or not a window manager has put it
into a frame of its own (one or two windows deep), with its place on the screen, tells whether it
is shown, and never takes another program's window for it."""

import os
import unittest

from Xlib import X, Xatom, display as xdisplay

import merivo_driver


class WindowSearch(unittest.TestCase):
    def setUp(self):
        self.display = xdisplay.Display()
        self.root = self.display.screen().root
        self.pid_atom = self.display.intern_atom("_NET_WM_PID")
        self.made = []

    def tearDown(self):
        self.clear()
        self.display.close()

    def clear(self):
        for window in reversed(self.made):
            window.destroy()
        self.made = []
        self.display.sync()

    def window(self, parent, x, y, width, height, pid=None, mapped=True):
        """A window inside `parent`; with `pid`, one that names its process as a program's does."""
        window = parent.create_window(x, y, width, height, 0, X.CopyFromParent)
        if pid is not None:
            window.change_property(self.pid_atom, Xatom.CARDINAL, 32, [pid])
        if mapped:
            window.map()
        self.made.append(window)
        return window

    def test_the_programs_window_is_found_framed_or_not(self):
        me = os.getpid()
        # Each case builds its windows and gives the program's own, or None when none is its own.
        cases = [
            ("straight on the screen", lambda: self.window(self.root, 10, 10, 300, 200, me),
             True, (10, 10, 300, 200)),
            ("in a window manager's frame",
             lambda: self.window(self.window(self.root, 40, 30, 320, 240), 5, 25, 300, 200, me),
             True, (45, 55, 300, 200)),
            ("in a wrapper inside a frame",
             lambda: self.window(self.window(self.window(self.root, 40, 30, 320, 240), 2, 20, 310, 215),
                                 3, 5, 300, 200, me),
             True, (45, 55, 300, 200)),
            ("framed, not shown yet",
             lambda: self.window(self.window(self.root, 40, 30, 320, 240), 5, 25, 300, 200, me, mapped=False),
             False, (45, 55, 300, 200)),
            ("in a frame that is not shown",
             lambda: self.window(self.window(self.root, 40, 30, 320, 240, mapped=False), 5, 25, 300, 200, me),
             False, (45, 55, 300, 200)),
            ("another program's window, framed",
             lambda: (self.window(self.window(self.root, 40, 30, 320, 240), 5, 25, 300, 200, me + 1), None)[1],
             None, None),
        ]
        for name, build, viewable, geometry in cases:
            with self.subTest(name):
                own = build()
                self.display.sync()
                expected = [] if own is None else [(own.id, viewable, geometry)]
                found = [(window_id, shown, tuple(at)) for window_id, shown, at in merivo_driver.windows_of(me)]
                self.assertEqual(found, expected)
                self.clear()


if __name__ == "__main__":
    merivo_driver.main()
