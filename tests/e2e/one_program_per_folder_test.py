"""One program per data folder, in the real program: a second start with the same folder hands
over to the running one and ends with 0 while the first goes on saving and loses nothing; the lock
of a program that was killed is taken over; programs on different folders run side by side."""

import json
import os
import subprocess

import pyatspi

import merivo_driver
from merivo_driver import Program, ProgramTest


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
