"""One program per data folder, in the real program: a second start with the same folder hands
over to the running one and ends with 0 while the first goes on saving and loses nothing; under a
window manager the first one's window comes to the front, also from behind another window and
when minimised; the lock of a program that was killed is taken over; programs on different folders
run side by side."""

import json
import os
import subprocess
import time

import pyatspi
from Xlib import X, display as xdisplay

import merivo_driver
from merivo_driver import Program, ProgramTest


class WindowManager:
    """Openbox on the test's X server, and what it says about the windows it manages."""

    def __init__(self):
        self.display = xdisplay.Display()
        self.root = self.display.screen().root
        self.process = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.wait_until(lambda: self.property(self.root, "_NET_SUPPORTING_WM_CHECK"), "openbox to run")

    def stop(self):
        # Openbox gives its windows back to the root window when it ends.
        self.process.terminate()
        self.process.wait()
        self.display.close()

    def property(self, window, name):
        try:
            value = window.get_full_property(self.display.intern_atom(name), X.AnyPropertyType)
        except Exception:
            return None
        return list(value.value) if value else None

    def wait_until(self, condition, what, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.1)
        raise AssertionError("timed out waiting for " + what)

    def window_of(self, pid):
        for window_id in self.property(self.root, "_NET_CLIENT_LIST") or []:
            window = self.display.create_resource_object("window", window_id)
            if (self.property(window, "_NET_WM_PID") or [None])[0] == pid:
                return window_id
        return None

    def active(self):
        return (self.property(self.root, "_NET_ACTIVE_WINDOW") or [None])[0]

    def at_front(self, window_id):
        """Active, topmost of the managed windows, and not minimised."""
        stacking = self.property(self.root, "_NET_CLIENT_LIST_STACKING") or []
        window = self.display.create_resource_object("window", window_id)
        hidden = self.display.intern_atom("_NET_WM_STATE_HIDDEN") in (self.property(window, "_NET_WM_STATE") or [])
        return self.active() == window_id and stacking[-1:] == [window_id] and not hidden

    def cover(self):
        """A window of another program over the whole screen, with the focus."""
        screen = self.display.screen()
        window = self.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0, screen.root_depth)
        window.set_wm_name("another program")
        window.map()
        self.display.flush()
        self.wait_until(lambda: window.id in (self.property(self.root, "_NET_CLIENT_LIST") or []), "the cover")
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], check=True, timeout=20)
        return window.id


class OneProgramPerFolder(ProgramTest):
    def stored_clients(self):
        text = self.store.get("merivo_offers") if self.store.exists() else None
        return [offer["client"] for offer in json.loads(text)] if text else []

    def save_offer(self, program, client):
        program.press("New offer")
        program.set_text(program.find(name="Name / company", role=pyatspi.ROLE_TEXT), client)
        program.press("Save offer")
        program.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)

    def test_second_start_hands_over_and_nothing_is_lost(self):
        self.store.put(merivo_settings=json.dumps({"language": "en"}))
        first = self.start()
        self.save_offer(first, "First")
        first.wait_until(lambda: self.stored_clients() == ["First"], what="the first offer stored")

        second = subprocess.run([os.path.join(merivo_driver.BUILD_DIR, "tavrel")], env=first.env,
                                capture_output=True, timeout=60)
        self.assertEqual(second.returncode, 0, second.stderr.decode())
        self.assertIsNone(first.process.poll(), "the first program ended")

        self.save_offer(first, "Second")
        first.wait_until(lambda: self.stored_clients() == ["Second", "First"], what="the second offer stored")
        self.assertEqual(first.close(), 0)
        self.assertEqual(self.stored_clients(), ["Second", "First"])

    def test_second_start_brings_the_window_to_the_front_under_a_window_manager(self):
        self.store.put(merivo_settings=json.dumps({"language": "en"}))
        manager = WindowManager()
        try:
            first = self.start()
            first.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
            manager.wait_until(lambda: manager.window_of(first.process.pid), "the window to be managed")
            window = manager.window_of(first.process.pid)
            hide = {
                "covered": manager.cover,
                "minimised": lambda: subprocess.run(["xdotool", "windowminimize", "--sync", str(window)],
                                                    check=True, timeout=20),
            }
            for how, hiding in hide.items():
                hiding()
                manager.wait_until(lambda: not manager.at_front(window), "the window to be " + how)
                second = subprocess.run([os.path.join(merivo_driver.BUILD_DIR, "tavrel")], env=first.env,
                                        capture_output=True, timeout=60)
                self.assertEqual(second.returncode, 0, second.stderr.decode())
                manager.wait_until(lambda: manager.at_front(window), "the window at the front when " + how)
        finally:
            manager.stop()
        self.assertEqual(first.close(), 0)

    def test_the_lock_of_a_killed_program_is_taken_over(self):
        self.store.put(merivo_settings=json.dumps({"language": "en"}))
        first = self.start()
        first.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        first.kill()
        second = self.start()
        self.save_offer(second, "After the crash")
        second.wait_until(lambda: self.stored_clients() == ["After the crash"], what="the offer stored")
        self.assertEqual(second.close(), 0)

    def test_programs_on_different_folders_run_side_by_side(self):
        other_home = os.path.join(self.temp.name, "other-data")
        first = self.start()
        other = Program(other_home, self.documents)
        self.programs.append(other)
        first.find(name="Arhiva ponuda", role=pyatspi.ROLE_PUSH_BUTTON)
        other.find(name="Arhiva ponuda", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(other.close(), 0)
        self.assertEqual(first.close(), 0)


if __name__ == "__main__":
    merivo_driver.main()
