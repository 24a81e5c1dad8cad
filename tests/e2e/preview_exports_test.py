"""The real program's preview screen: from a new offer to the preview, saving the PDF into the
user's Downloads folder (twice: the first file is kept), the first page as a JPG picture into the
Pictures folder's album, and the print dialog, which shows the job's name and gives the screen
back when cancelled."""

import glob
import os

import pyatspi

import merivo_driver
from merivo_driver import ProgramTest


class PreviewExports(ProgramTest):
    def setUp(self):
        super().setUp()
        # The user's folders as the desktop names them (xdg-user-dirs).
        self.downloads = os.path.join(self.temp.name, "Preuzimanja")
        self.pictures = os.path.join(self.temp.name, "Slike")
        config = os.path.join(self.temp.name, "config")
        os.makedirs(config)
        with open(os.path.join(config, "user-dirs.dirs"), "w") as dirs:
            dirs.write('XDG_DOWNLOAD_DIR="%s"\nXDG_PICTURES_DIR="%s"\n' % (self.downloads, self.pictures))
        self.env = {"XDG_CONFIG_HOME": config}

    def open_preview(self, program):
        program.press("Nova ponuda")
        program.press("Pregled ispisa")
        program.find(name="Uklopi cijelu stranicu", role=pyatspi.ROLE_PUSH_BUTTON)

    def saved(self, folder, pattern):
        return sorted(glob.glob(os.path.join(folder, "Merivo", pattern)))

    def test_pdf_into_downloads_without_overwriting(self):
        program = self.start(extra_env=self.env)
        self.open_preview(program)

        program.press("Sačuvaj PDF")
        program.find(contains="PDF je sačuvan u Downloads - Merivo.", timeout=30)
        program.wait_until(lambda: len(self.saved(self.downloads, "ponuda_*.pdf")) == 1, what="the PDF")
        first = self.saved(self.downloads, "ponuda_*.pdf")[0]
        with open(first, "rb") as pdf:
            first_bytes = pdf.read()
        self.assertTrue(first_bytes.startswith(b"%PDF"))
        self.assertNotIn("/", os.path.basename(first)[len("ponuda_"):])

        program.wait_until(lambda: program.find(name="Sačuvaj PDF").getState().contains(pyatspi.STATE_ENABLED),
                           what="the buttons back")
        program.press("Sačuvaj PDF")
        program.wait_until(lambda: len(self.saved(self.downloads, "ponuda_*.pdf")) == 2, timeout=30,
                           what="the second PDF")
        second = [path for path in self.saved(self.downloads, "ponuda_*.pdf") if path != first][0]
        self.assertTrue(second.endswith(" (2).pdf"), second)
        with open(first, "rb") as pdf:
            self.assertEqual(pdf.read(), first_bytes)  # the first file is untouched
        # The export marked the new offer as sent, which is not saved yet: closing asks first.
        program.close_for_question("Nesačuvane promjene")
        program.press_in("Nesačuvane promjene", "Odbaci")
        self.assertEqual(program.wait_exit(), 0)

    def test_first_page_as_jpg_into_the_album(self):
        program = self.start(extra_env=self.env)
        self.open_preview(program)

        program.press("Sačuvaj JPG")
        program.find(contains="JPG je sačuvan u Galeriju - Merivo.", timeout=30)
        pictures = self.saved(self.pictures, "ponuda_*.jpg")
        self.assertEqual(len(pictures), 1)
        with open(pictures[0], "rb") as jpg:
            self.assertEqual(jpg.read(3), b"\xff\xd8\xff")
        # No temporary file is left beside the picture.
        self.assertEqual(os.listdir(os.path.join(self.pictures, "Merivo")), [os.path.basename(pictures[0])])
        self.assertEqual(program.close(), 0)

    def test_cancelled_print_dialog_gives_the_screen_back(self):
        program = self.start(extra_env=self.env)
        self.open_preview(program)

        program.press("Ispis / Print")
        program.find(contains="PONUDA ")  # the dialog, named after the print job
        self.assertFalse(program.find(name="Sačuvaj PDF").getState().contains(pyatspi.STATE_ENABLED))
        program.press("Odustani")  # Qt's own dialog, in the interface language too
        program.wait_until(lambda: program.find(name="Sačuvaj PDF").getState().contains(pyatspi.STATE_ENABLED),
                           what="the buttons back after cancelling")
        self.assertEqual(program.find_all(contains="Greška"), [])  # cancelling is no error
        self.assertEqual(program.close(), 0)


if __name__ == "__main__":
    merivo_driver.main()
