"""The real program's home screen: counts and language from the store, a first run that writes
nothing, damaged stored data that is reported and kept, and exit codes."""

import json
import os

import pyatspi

import merivo_driver
from merivo_driver import ProgramTest


def offers(count):
    return json.dumps([{"number": "%02d/05.24" % i, "client": "Klijent %d" % i} for i in range(count, 0, -1)])


class HomeScreen(ProgramTest):
    def test_stored_state_in_english(self):
        self.store.put(merivo_offers=offers(3), merivo_settings=json.dumps({"language": "en"}),
                       merivo_prices=json.dumps([{"name": "Fuga"}, {"name": "Keramika"}]))
        program = self.start()
        archive = program.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        # The count, then how many of the offers are still open.
        self.assertEqual(archive.description, "3 saved offers, open: 3")
        prices = program.find(name="Price list", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(prices.description, "2 items – add your prices")
        program.find(name="New offer", role=pyatspi.ROLE_PUSH_BUTTON)
        # The window is shown at its place and size, in logical pixels.
        _, _, geometry = program.wait_shown()
        self.assertEqual((geometry.x, geometry.y, geometry.width, geometry.height), (10, 10, 1280, 720))
        self.assertEqual(program.close(), 0)

    def test_first_run_is_croatian_and_writes_nothing(self):
        program = self.start()
        archive = program.find(name="Arhiva ponuda", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(archive.description, "0 sačuvanih ponuda, otvorene: 0")
        prices = program.find(name="Cjenik", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(prices.description, "0 stavki – dodaj svoje cijene")
        program.find(name="Postavke", role=pyatspi.ROLE_PUSH_BUTTON)  # the gear button's tooltip
        self.assertEqual(program.close(), 0)
        self.assertFalse(self.store.exists())

    def test_damaged_offers_are_reported_and_kept(self):
        damaged = '[{"number": "01/05.24"}, {"number": 2}, oops'
        self.store.put(merivo_offers=damaged, merivo_prices=json.dumps([{"name": "Fuga"}]))
        program = self.start()
        program.find(name="Cjenik", role=pyatspi.ROLE_PUSH_BUTTON)
        program.find(contains="zapisa nije moguće pročitati")
        self.assertEqual(program.close(), 0)
        self.assertIn(("merivo_offers", damaged), self.store.set_aside())
        # The store was brought up to date, after a copy of it as it was went into the backups.
        self.assertEqual([entry["name"] for entry in json.loads(self.store.get("merivo_prices"))], ["Fuga"])
        backups = os.listdir(os.path.join(os.path.dirname(self.store.path), "backups"))
        self.assertEqual(len([name for name in backups if name.startswith("merivo-before-migration-")]), 1)


if __name__ == "__main__":
    merivo_driver.main()
