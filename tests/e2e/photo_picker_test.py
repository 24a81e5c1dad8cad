"""Photos of earlier works through the real file dialog: the offer editor's "Add photos" opens the
system's open-file dialog restricted to images; a chosen picture is copied into the documents
folder and shown in the editor; cancelling the dialog changes nothing."""

import glob
import json
import os
import shutil

import pyatspi

import merivo_driver
from merivo_driver import ProgramTest

ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "icon", "merivo_icon.png")


class PhotoPicker(ProgramTest):
    def test_pick_a_photo_and_cancel_the_dialog(self):
        home = os.path.join(self.temp.name, "home")
        os.makedirs(home)
        picture = os.path.join(self.temp.name, "zid kupaonice.png")
        shutil.copy(ICON, picture)
        self.store.put(merivo_settings=json.dumps({"language": "en"}))
        # The documents folder of a user whose home is this test's own folder.
        program = self.start(extra_env={"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")})
        program.press("New offer")

        # Cancelled: nothing is copied.
        program.press("Add photos")
        program.find(contains="Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)")
        program.press("Cancel")
        program.wait_until(lambda: not program.find_all(name="Cancel", role=pyatspi.ROLE_PUSH_BUTTON),
                           what="the dialog to close")
        self.assertEqual(glob.glob(os.path.join(home, "Documents", "Merivo", "Prethodni radovi", "*")), [])

        # Chosen by its path, as typed into the dialog's file name field.
        program.press("Add photos")
        program.set_text(program.find(name="File name:", role=pyatspi.ROLE_TEXT), picture)
        program.press("Open")
        folder = os.path.join(home, "Documents", "Merivo", "Prethodni radovi")
        program.wait_until(lambda: len(glob.glob(os.path.join(folder, "rad_*"))) == 1, what="the copied photo")
        copied = glob.glob(os.path.join(folder, "rad_*"))[0]
        with open(copied, "rb") as mine, open(picture, "rb") as theirs:
            self.assertEqual(mine.read(), theirs.read())
        program.find(name=os.path.basename(copied))
        # The offer now holds a photo: closing asks first.
        program.close_for_question("Unsaved changes")
        program.press_in("Unsaved changes", "Discard")
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    merivo_driver.main()
