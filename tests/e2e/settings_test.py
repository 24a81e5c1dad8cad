"""The settings screen in the real program: a language picked there applies at once to every
screen, lasts only for this run unless the settings are saved, and a saved one is used at the next
start together with the company data typed there."""

import json
import subprocess
import time

import pyatspi

import merivo_driver
from merivo_driver import ProgramTest


def click_on_screen(node):
    """Clicks the middle of a control with the mouse, as a user does (drop-downs open their list
    this way)."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", "1"], check=True)


def choose_language(program, label, wanted):
    """Opens the language drop-down (named by its label, as every drop-down) and picks another
    language from its list."""
    box = program.find(name=label, role=pyatspi.ROLE_COMBO_BOX)
    _, _, window = program.wait_shown()
    # The drop-down lies below the fold: scroll the screen until it stands clear of the bottom bar.
    for _ in range(20):
        extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.y + extents.height < window.y + window.height - 120:
            break
        subprocess.run(["xdotool", "mousemove", str(window.x + window.width // 2), str(window.y + 300),
                        "click", "5"], check=True)
        time.sleep(0.2)
    click_on_screen(box)
    click_on_screen(program.find(name=wanted, role=pyatspi.ROLE_LIST_ITEM))


class SettingsScreen(ProgramTest):
    def test_language_left_unsaved_lasts_for_this_run_only(self):
        program = self.start()
        program.press("Postavke")
        choose_language(program, "Jezik aplikacije", "English")
        # Every open screen follows at once: the settings screen itself and the home screen below.
        program.find(name="Settings", role=pyatspi.ROLE_LABEL)
        program.find(name="Save settings")
        program.press("Back")
        program.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        program.find(name="Settings", role=pyatspi.ROLE_PUSH_BUTTON)  # the gear button
        self.assertEqual(program.close(), 0)
        self.assertFalse(self.store.exists())  # nothing was saved

        program = self.start()
        program.find(name="Arhiva ponuda", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(program.close(), 0)

    def test_saved_language_and_company_are_used_at_the_next_start(self):
        program = self.start()
        program.press("Cjenik")  # the price list entry opens the same screen
        program.set_text(program.find(name="Naziv firme", role=pyatspi.ROLE_TEXT), "  Gradnja d.o.o.  ")
        choose_language(program, "Jezik aplikacije", "Deutsch")
        # What was typed survives the redraw in the new language.
        name = program.find(name="Firmenname", role=pyatspi.ROLE_TEXT)
        self.assertEqual(program.text_of(name), "  Gradnja d.o.o.  ")
        program.press("Einstellungen speichern")
        program.find(name="Angebotsarchiv", role=pyatspi.ROLE_PUSH_BUTTON)
        program.wait_until(lambda: self.store.exists() and self.store.get("merivo_settings"), what="the save")
        settings = json.loads(self.store.get("merivo_settings"))
        self.assertEqual(settings["language"], "de")
        self.assertEqual(settings["name"], "Gradnja d.o.o.")
        self.assertEqual(program.close(), 0)

        program = self.start()
        program.find(name="Angebotsarchiv", role=pyatspi.ROLE_PUSH_BUTTON)
        program.press("Einstellungen")
        self.assertEqual(program.text_of(program.find(name="Firmenname", role=pyatspi.ROLE_TEXT)), "Gradnja d.o.o.")
        program.find(name="App-Sprache", role=pyatspi.ROLE_COMBO_BOX)
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    merivo_driver.main()
