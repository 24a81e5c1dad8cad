"""The road of an offer in the real program: a new offer is filled in, gets one item typed by hand
and one from the price list, is saved and heads the archive and the store; reopened from the
archive, changed and saved, it keeps its place; deleting it asks first, and then the count on the
home screen drops."""

import json
import time

import pyatspi
from Xlib import X, display as xdisplay
from Xlib.ext import xtest

import merivo_driver
from merivo_driver import ProgramTest


def mouse_click(node, x_offset=None):
    """Clicks inside a control with the pointer, as a user does (list rows have no press action)."""
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    d = xdisplay.Display()
    try:
        at_x = x + (x_offset if x_offset is not None else width // 2)
        xtest.fake_input(d, X.MotionNotify, x=at_x, y=y + height // 2)
        d.sync()
        time.sleep(0.1)
        xtest.fake_input(d, X.ButtonPress, 1)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
    finally:
        d.close()


class OfferRoad(ProgramTest):
    def stored_offers(self):
        return json.loads(self.store.get("merivo_offers"))

    def test_new_offer_saved_reopened_changed_and_deleted(self):
        older = {"number": "01/05.24", "date": "01.05.2024.", "time": "08:00", "client": "Stari klijent"}
        self.store.put(merivo_offers=json.dumps([older]), merivo_settings=json.dumps({"language": "en"}),
                       merivo_prices=json.dumps([{"name": "Fuga", "type": "Materijal", "unit": "m2",
                                                  "quantity": 2, "price": 15, "currency": "EUR"}]))
        program = self.start()

        # New offer, filled in.
        program.press("New offer")
        program.set_text(program.find(name="Name / company", role=pyatspi.ROLE_TEXT), "Ivo Ivic")
        number = program.text_of(program.find(name="Offer number", role=pyatspi.ROLE_TEXT))

        # One item typed by hand ...
        program.press("Add item")
        program.set_text(program.find(name="Item name / description", role=pyatspi.ROLE_TEXT), "Demontaza")
        program.set_text(program.find(name="Quantity", role=pyatspi.ROLE_TEXT), "3")
        program.set_text(program.find(name="Unit price (€)", role=pyatspi.ROLE_TEXT), "20")
        program.press("Save item")
        program.find(name="Demontaza")

        # ... and one from the price list.
        program.press("Add multiple from price list")
        program.click(program.find(name="Fuga", role=pyatspi.ROLE_CHECK_BOX))
        program.press("Add selected (1)")
        program.find(name="Fuga", role=pyatspi.ROLE_PUSH_BUTTON)  # its card in the editor
        program.find(contains=shown_money(90))  # 3 x 20 + 2 x 15, the amount payable

        # An item card's menu is reached through its named button; "Edit" opens the item.
        menu_button = program.find(name="Fuga: Edit / Delete", role=pyatspi.ROLE_PUSH_BUTTON)
        program.click(menu_button)
        menu = program.find_in(menu_button, role=pyatspi.ROLE_POPUP_MENU)
        # Walking up from the menu leads back to the button, not to the application.
        self.assertEqual((menu.parent.name, menu.parent.getRole()), (menu_button.name, menu_button.getRole()))
        program.click(program.find_in(menu, name="Edit", role=pyatspi.ROLE_MENU_ITEM))
        program.find(name="Save item", role=pyatspi.ROLE_PUSH_BUTTON)
        program.press("Back")
        program.find(name="Save offer", role=pyatspi.ROLE_PUSH_BUTTON)

        program.press("Save offer")
        archive = program.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        program.wait_until(lambda: archive.description.startswith("2 saved offers,"), what="the count")
        program.wait_until(lambda: len(self.stored_offers()) == 2, what="the store")
        saved = self.stored_offers()[0]
        self.assertEqual((saved["number"], saved["client"]), (number, "Ivo Ivic"))
        self.assertEqual([(i["description"], i["quantity"], i["unitPrice"]) for i in saved["items"]],
                         [("Demontaza", 3.0, 20.0), ("Fuga", 2.0, 15.0)])

        # It heads the archive; reopened, changed and saved, it keeps its place.
        program.press("Offer archive")
        first = program.find(contains="Ivo Ivic", role=pyatspi.ROLE_LIST_ITEM)
        self.assertIn(number, first.name)
        # A card's default action, as a screen reader runs it, opens the offer.
        action = first.queryAction()
        self.assertEqual((action.getName(0), action.getDescription(0)), ("Press", "Open / edit"))
        action.doAction(0)
        program.set_text(program.find(name="Name / company", role=pyatspi.ROLE_TEXT), "Ivo Ivic d.o.o.")
        program.press("Save offer")
        program.find(contains="Ivo Ivic d.o.o.")
        program.wait_until(lambda: self.stored_offers()[0]["client"] == "Ivo Ivic d.o.o.", what="the edit stored")
        self.assertEqual([o["number"] for o in self.stored_offers()], [number, "01/05.24"])

        # Deleting asks first: the card's menu, reached through the accessibility tree, holds "Delete".
        row = program.find(contains="Ivo Ivic d.o.o.", role=pyatspi.ROLE_LIST_ITEM)
        program.do_action(row, "ShowMenu")
        menu = program.find_in(row, role=pyatspi.ROLE_POPUP_MENU)
        self.assertEqual((menu.parent.name, menu.parent.getRole()), (row.name, pyatspi.ROLE_LIST_ITEM))
        self.assertEqual([item.name for item in program.nodes(menu) if item.getRole() == pyatspi.ROLE_MENU_ITEM],
                         ["Open / edit", "Duplicate", "Offer status", "Delete"])
        program.click(program.find_in(menu, name="Delete", role=pyatspi.ROLE_MENU_ITEM))
        program.find(contains="Are you sure you want to delete offer %s?" % number)
        self.assertEqual(len(self.stored_offers()), 2)
        program.press("Delete")
        program.find(contains="%s was deleted." % number)
        program.wait_until(lambda: len(self.stored_offers()) == 1, what="the deletion stored")

        program.press("Back")
        archive = program.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        program.wait_until(lambda: archive.description.startswith("1 saved offer,"), what="the count after deleting")
        self.assertEqual(program.close(), 0)


def shown_money(amount):
    """An amount as the program shows it in English: 1,234.50 EUR."""
    return "{:,.2f} EUR".format(amount)


if __name__ == "__main__":
    merivo_driver.main()
