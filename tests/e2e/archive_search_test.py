"""Finding and reusing an offer in the real program: a search typed without diacritics narrows the
archive to the one offer, which opens from the list; "Duplicate" in the editor's title bar opens a
copy under the next number of this month, and saving it puts it at the head of the archive and the
store as a draft, while the offer it was made from stays as it was."""

import datetime
import json

import pyatspi

import merivo_driver
from merivo_driver import ProgramTest
from offer_road_test import mouse_click


class ArchiveSearch(ProgramTest):
    def stored_offers(self):
        return json.loads(self.store.get("merivo_offers"))

    def test_search_open_the_found_offer_duplicate_and_save(self):
        offers = [
            {"number": "03/05.24", "date": "20.05.2024.", "time": "09:00", "client": "Marko Marić",
             "object": "Stan", "status": "sent"},
            {"number": "02/05.24", "date": "10.05.2024.", "time": "10:00", "client": "Ana Čebašek",
             "object": "Kuća na moru", "note": "Rok 30 dana", "status": "accepted",
             "items": [{"description": "Keramičke pločice", "quantity": 12.0, "unitPrice": 20.0}]},
            {"number": "01/05.24", "date": "02.05.2024.", "time": "08:00", "client": "Ivan Horvat"},
        ]
        self.store.put(merivo_offers=json.dumps(offers), merivo_settings=json.dumps({"language": "en"}),
                       merivo_prices="[]")
        program = self.start()
        archive = program.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertIn("open: 2", archive.description)  # one sent, one without a status
        program.press("Offer archive")

        search = program.find(name="Search offers", role=pyatspi.ROLE_TEXT)
        program.find(name="Offers shown: 3 of 3")
        program.set_text(search, "cebasek kuca")
        program.find(name="Offers shown: 1 of 3")
        found = program.find(contains="Ana Čebašek")
        self.assertIn("02/05.24", found.name)
        self.assertEqual(program.find_all(contains="Marko Marić"), [])

        mouse_click(found, x_offset=200)
        program.find(name="Offer 02/05.24")
        program.press("Duplicate")
        today = datetime.date.today()
        number = "01/%02d.%02d" % (today.month, today.year % 100)
        program.find(name="Offer %s" % number)
        program.press("Save offer")
        program.wait_until(lambda: len(self.stored_offers()) == 4, what="the duplicate stored")

        stored = self.stored_offers()
        duplicate = stored[0]
        self.assertEqual(duplicate["number"], number)
        self.assertEqual(duplicate["date"], today.strftime("%d.%m.%Y."))
        self.assertEqual((duplicate["client"], duplicate["object"], duplicate["note"]),
                         ("Ana Čebašek", "Kuća na moru", "Rok 30 dana"))
        self.assertEqual([i["description"] for i in duplicate["items"]], ["Keramičke pločice"])
        self.assertEqual(duplicate["status"], "draft")
        self.assertEqual([o["number"] for o in stored[1:]], ["03/05.24", "02/05.24", "01/05.24"])
        self.assertEqual(stored[2]["status"], "accepted")

        # Back in the editor of the offer it was made from, then in the archive: the search still
        # holds and now finds both.
        program.find(name="Offer 02/05.24")
        program.press("Back")
        program.find(name="Offers shown: 2 of 4")
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    merivo_driver.main()
