"""Leaving an editor with changes in the real program asks first: the back button shows the question,
"Stay" keeps the typed text, "Discard" leaves without saving; closing the window with changes asks
the same question before the program ends."""

import json

import pyatspi

import merivo_driver
from merivo_driver import ProgramTest


class LeaveEditor(ProgramTest):
    def test_back_with_changes_asks_stay_then_discard(self):
        self.store.put(merivo_settings=json.dumps({"language": "en"}))
        program = self.start()

        program.press("New offer")
        client = program.find(name="Name / company", role=pyatspi.ROLE_TEXT)
        program.set_text(client, "Ivo Ivic")

        program.press("Back")
        program.find(name="Do you want to save your changes before leaving?", role=pyatspi.ROLE_LABEL)
        program.press_in("Unsaved changes", "Stay")
        program.wait_until(lambda: not program.find_all(name="Stay", role=pyatspi.ROLE_PUSH_BUTTON),
                           what="the question to close")
        self.assertEqual(program.text_of(program.find(name="Name / company", role=pyatspi.ROLE_TEXT)), "Ivo Ivic")

        program.press("Back")
        program.press_in("Unsaved changes", "Discard")
        archive = program.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertTrue(archive.description.startswith("0 saved offers,"), archive.description)
        self.assertFalse(self.store.get("merivo_offers"))

        # Closing the window with changes asks too; "Discard" lets it close.
        program.press("New offer")
        program.set_text(program.find(name="Name / company", role=pyatspi.ROLE_TEXT), "Ana")
        program.close_for_question("Unsaved changes")
        program.press_in("Unsaved changes", "Discard")
        self.assertEqual(program.wait_exit(), 0)
        self.assertFalse(self.store.get("merivo_offers"))

    def test_closing_with_changes_and_saving_stores_the_offer_before_the_end(self):
        self.store.put(merivo_settings=json.dumps({"language": "en"}))
        program = self.start()
        program.press("New offer")
        program.set_text(program.find(name="Name / company", role=pyatspi.ROLE_TEXT), "Ana")
        # One question, about the screen; the offer is then written before the program ends.
        program.close_for_question("Unsaved changes")
        program.press_in("Unsaved changes", "Save")
        self.assertEqual(program.wait_exit(), 0)
        offers = json.loads(self.store.get("merivo_offers"))
        self.assertEqual([offer["client"] for offer in offers], ["Ana"])


if __name__ == "__main__":
    merivo_driver.main()
