"""Two estimators on one shared PostgreSQL server, each in the real program on a computer of their
own: Ana's new offer reaches Marko's archive by itself; when both have the offer open and Ana saves
first, Marko's save asks whose version wins, and "Keep theirs" leaves Ana's on the server and in
his archive."""

import json
import os
import pwd
import shutil
import socket
import subprocess
import tempfile

import pyatspi

import merivo_driver
from merivo_driver import ProgramTest

PG_BIN = os.environ.get("MERIVO_PG_BINDIR", "/usr/lib/postgresql/15/bin")
USER = "estimator"
PASSWORD = "s3cret pass'word"


class TestServer:
    """A PostgreSQL 15 of the test's own: a fresh cluster in a temporary folder, on 127.0.0.1 at a
    free port and on a socket in that folder; stopped and removed at the end."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="merivo-pg-")
        os.chmod(self.folder, 0o755)
        self.as_postgres = []
        if os.geteuid() == 0:  # the server refuses to run as root
            entry = pwd.getpwnam("postgres")
            os.chown(self.folder, entry.pw_uid, entry.pw_gid)
            self.as_postgres = ["runuser", "-u", "postgres", "--"]
        self.data = os.path.join(self.folder, "data")
        self._run("initdb", "-D", self.data, "-U", "postgres", "--auth-local=trust",
                  "--auth-host=scram-sha-256", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        self._run("pg_ctl", "-D", self.data, "-o", "-k %s -p %d -h 127.0.0.1 -c fsync=off" % (self.folder, self.port),
                  "-l", os.path.join(self.folder, "server.log"), "-w", "-t", "30", "start")
        self.sql("CREATE ROLE %s LOGIN PASSWORD '%s'" % (USER, PASSWORD.replace("'", "''")))
        self.sql("CREATE DATABASE merivo OWNER %s" % USER)

    def _run(self, tool, *arguments):
        subprocess.run(self.as_postgres + [os.path.join(PG_BIN, tool)] + list(arguments), check=True,
                       cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)

    def sql(self, statement, database="postgres"):
        return subprocess.run(self.as_postgres + [os.path.join(PG_BIN, "psql"), "-X", "-q", "-A", "-t", "-v",
                                                  "ON_ERROR_STOP=1", "-h", self.folder, "-p", str(self.port),
                                                  "-U", "postgres", "-d", database, "-c", statement],
                              check=True, cwd=self.folder, capture_output=True, text=True).stdout.strip()

    def stored_offers(self):
        rows = self.sql("SELECT json FROM offers ORDER BY position", database="merivo")
        return [json.loads(line) for line in rows.splitlines() if line]

    def stop(self):
        self._run("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop")
        shutil.rmtree(self.folder, ignore_errors=True)


class SharedServer(ProgramTest):
    def setUp(self):
        super().setUp()
        self.server = TestServer()

    def tearDown(self):
        super().tearDown()
        self.server.stop()

    def password_file(self, who):
        """libpq's own password file (as ~/.pgpass) on `who`'s computer."""
        path = os.path.join(self.temp.name, who, "pgpass")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as passwords:
            passwords.write("127.0.0.1:%d:merivo:%s:%s\n" % (self.server.port, USER,
                                                             PASSWORD.replace("\\", "\\\\").replace(":", "\\:")))
        os.chmod(path, 0o600)
        return path

    def import_to_server(self, state):
        """What the firm brings to the server with `merivo import --store postgresql://…`."""
        path = os.path.join(self.temp.name, "import.json")
        with open(path, "w") as file:
            json.dump(state, file)
        env = dict(os.environ, PGPASSFILE=self.password_file("office"),
                   XDG_DATA_HOME=os.path.join(self.temp.name, "office", "data"))
        subprocess.run([os.path.join(merivo_driver.BUILD_DIR, "merivo"), "import", path, "--store",
                        "postgresql://%s@127.0.0.1:%d/merivo" % (USER, self.server.port)], env=env, check=True)

    def start_on_server(self, who):
        """The program on `who`'s computer: its own data folder, whose database choice is the server."""
        data_home = os.path.join(self.temp.name, who, "data")
        os.makedirs(os.path.join(data_home, "Merivo"))
        with open(os.path.join(data_home, "Merivo", "database.ini"), "w") as choice:
            choice.write("[database]\nshared_server=true\n[server]\nhost=127.0.0.1\nport=%d\n"
                         "database=merivo\nuser=%s\nrequire_tls=false\n" % (self.server.port, USER))
        program = merivo_driver.Program(data_home, self.documents, extra_env={"PGPASSFILE": self.password_file(who)})
        self.programs.append(program)
        return program

    def open_offer(self, program, client):
        program.press("Offer archive")
        program.click(program.find(contains=client, role=pyatspi.ROLE_LIST_ITEM))
        return program.find(name="Property / site", role=pyatspi.ROLE_TEXT)

    def test_a_colleagues_save_arrives_and_a_conflict_asks_whose_version_wins(self):
        self.import_to_server({"merivo_offers": [], "merivo_settings": {"language": "en"}, "merivo_prices": []})
        ana = self.start_on_server("ana")
        marko = self.start_on_server("marko")

        # Ana's new offer reaches Marko's home screen and archive without anyone touching his.
        ana.press("New offer")
        ana.set_text(ana.find(name="Name / company", role=pyatspi.ROLE_TEXT), "Obitelj Kovač")
        ana.press("Save offer")
        ana.wait_until(lambda: len(self.server.stored_offers()) == 1, what="Ana's offer on the server")
        archive = marko.find(name="Offer archive", role=pyatspi.ROLE_PUSH_BUTTON)
        marko.wait_until(lambda: archive.description.startswith("1 saved offer"), what="Ana's offer in the count")

        # Both open it; Ana changes the object and saves first.
        markos_object = self.open_offer(marko, "Obitelj Kovač")
        anas_object = self.open_offer(ana, "Obitelj Kovač")
        ana.set_text(anas_object, "Kuća na Krku")
        ana.press("Save offer")
        marko.set_text(markos_object, "Stan u Splitu")
        marko.press("Save offer")

        # Marko is asked, in plain words, and keeps Ana's version.
        marko.find(name="Someone else changed this offer meanwhile", timeout=20)
        marko.find(contains="was saved by someone else")
        if os.environ.get("MERIVO_E2E_SCREENSHOTS"):
            marko.screenshot(os.environ["MERIVO_E2E_SCREENSHOTS"])
        marko.press_in("Someone else changed this offer meanwhile", "Keep theirs")
        marko.wait_until(lambda: not marko.find_all(name="Someone else changed this offer meanwhile"),
                         what="the question to close")
        stored = self.server.stored_offers()
        self.assertEqual([(o["client"], o["object"]) for o in stored], [("Obitelj Kovač", "Kuća na Krku")])
        marko.wait_until(lambda: marko.find_all(contains="Kuća na Krku"), what="Ana's version in Marko's program")
        self.assertEqual(ana.close(), 0)
        self.assertEqual(marko.close(), 0)


if __name__ == "__main__":
    merivo_driver.main()
