#!/usr/bin/env python3
"""Soak: the real panel, killed with SIGKILL at random moments, must never lose a stored row.

The panel runs under its own Xvfb against quiv16e-sim --demo, whose inputs the script also
toggles every few hundred milliseconds, so the journal keeps growing. Each run is killed at a
random moment of one of four phases, in turn: the start (splash, database, journal load), the
connect (right after the click on the site), a journal write (while the panel holds SQLite's
write lock, seen in /proc/locks) and the exit sequence (after "Sim" to the exit question). After every kill the database is
checked:

- PRAGMA integrity_check is ok;
- the journal is whole: at most 500 rows, Indice 1..n in table order, and the counter
  Ultimo_evento right after the newest row;
- the settings row and the site row are as provisioned;
- the history (Event_history) holds every journal row once: consecutive rows take consecutive
  slots (each start continues right after the newest stored row), no row appears twice, and each
  row of the ring is the newest history row of its slot;

and the panel is started again. The next kill's database must still hold every row the killed
run had stored, except the slots its successor wrote in ring order (from the stored counter on),
and the history every row it had, unchanged, with the newer rows after them.
A last start after the last kill is checked the same way.

Counts only kills that hit a running panel: an exit that finishes before its kill is checked all
the same and another run follows. A start that the X server refuses outright (Qt's "could not
connect to display", which a loaded shared machine produces now and then) is repeated and counted
apart; it never reaches the database.

Prints one summary line (kills, failures, rows lost) and exits 1 on any failure, 2 on a usage or
setup error.
"""

import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

PHASES = ("start", "connect", "write", "exit")
MAIN_TITLE = "^Painel de Controle QUIV-16E - Servidor v2.0$"
BOX_TITLE = "^QUIV-16E$"
SLOTS = 500
PASSWORD = "1234"
SITE = ("SOAK", "127.0.0.1")


def fail_setup(message):
    print(f"soak: {message}", file=sys.stderr)
    sys.exit(2)


class Soak:
    def __init__(self, args):
        self.args = args
        self.bin = os.path.abspath(os.path.join(args.build, "bin"))
        for program in ("quiv16e", "quiv16e-db", "quiv16e-sim"):
            if not os.access(os.path.join(self.bin, program), os.X_OK):
                fail_setup(f"{program} not found in {self.bin} (build first: make build)")
        for tool in ("Xvfb", "xdotool"):
            if shutil.which(tool) is None:
                fail_setup(f"{tool} is missing (scripts/soak-packages.txt lists the packages)")
        self.random = random.Random(args.seed)
        self.work = tempfile.mkdtemp(prefix="quiv16e-soak-")
        self.root = os.path.join(self.work, "root")
        self.db = os.path.join(self.root, "Bd")
        self.xvfb = None
        self.sim = None
        self.panel = None
        self.stop_inputs = threading.Event()
        self.display = None
        self.failures = 0
        self.lost = 0
        self.kills = {phase: 0 for phase in PHASES}
        self.ended_alone = 0
        self.inside_write = 0  # kills that found a write transaction open
        self.display_retries = 0  # starts repeated because the X server refused the panel
        self.log_start = 0
        self.site_row = None
        self.history_rows = 0

    # --- processes -------------------------------------------------------------------------

    def start_display(self):
        # A display number of its own, away from :0 and the low numbers other sessions take.
        number = self.args.display
        while os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(
                f"/tmp/.X11-unix/X{number}"):
            number += 1
        self.display = f":{number}"
        with open(os.path.join(self.work, "xvfb.log"), "w") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", self.display, "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
                stdout=log, stderr=log)
        deadline = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            if self.xvfb.poll() is not None or time.monotonic() > deadline:
                fail_setup(f"Xvfb did not start on {self.display}")
            time.sleep(0.1)

    def start_simulator(self):
        self.sim = subprocess.Popen(
            [os.path.join(self.bin, "quiv16e-sim"), "--port", str(self.args.port), "--serial",
             "00001", "--demo"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            text=True)
        threading.Thread(target=self.toggle_inputs, daemon=True).start()

    def toggle_inputs(self):
        # --demo changes an input every 3 s; this keeps the journal busier than that.
        while not self.stop_inputs.wait(self.random.uniform(0.2, 0.5)):
            try:
                self.sim.stdin.write(f"in {self.random.randint(1, 16)} toggle\n")
                self.sim.stdin.flush()
            except (BrokenPipeError, ValueError):
                return

    def db_tool(self, *args):
        env = dict(os.environ, KOR_QUIV16E_DIR=self.root)
        subprocess.run([os.path.join(self.bin, "quiv16e-db"), *args], env=env, check=True,
                       stdout=subprocess.DEVNULL)

    def provision(self):
        self.db_tool("init", "--password", PASSWORD)
        self.db_tool("add-site", SITE[0], SITE[1], str(self.args.port), "1")
        with sqlite3.connect(self.db) as con:
            rows = con.execute("SELECT * FROM Bd_Valores ORDER BY rowid").fetchall()
        self.site_row = rows[1]

    def launch(self, run):
        env = dict(os.environ, KOR_QUIV16E_DIR=self.root, DISPLAY=self.display,
                   QT_QPA_PLATFORM="xcb")
        log = open(os.path.join(self.work, "panel.log"), "a")
        log.write(f"run {run}\n")
        log.flush()
        self.log_start = log.tell()
        # The panel reads its LED icons from the working directory.
        self.panel = subprocess.Popen([os.path.join(self.bin, "quiv16e")], cwd=self.bin, env=env,
                                      stdout=log, stderr=log)
        log.close()

    def display_refused(self):
        """True when the panel that just ended could not open the X display (a passing refusal
        of the shared machine's X server, not the panel's doing)."""
        if self.panel.poll() is None:
            return False
        with open(os.path.join(self.work, "panel.log"), errors="replace") as log:
            log.seek(self.log_start)
            # The panel's own one-line notice, or Qt's where the panel does not catch it.
            text = log.read()
            return ("nenhuma tela gráfica disponível" in text
                    or "could not connect to display" in text)

    def kill_panel(self):
        """SIGKILL; returns False when the panel had already ended by itself."""
        alive = self.panel.poll() is None
        if alive:
            self.panel.send_signal(signal.SIGKILL)
        self.panel.wait()
        return alive

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else ""

    def find_window(self, title, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.panel.poll() is not None:
                return None
            found = self.xdotool("search", "--onlyvisible", "--name", title)
            if found:
                return found.split()[0]
            time.sleep(0.2)
        return None

    def geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def main_window(self):
        window = self.find_window(MAIN_TITLE, 40)
        if window is None:
            return None
        time.sleep(0.3)  # the show-time initialisation runs as the window appears
        return self.geometry(window)

    def connect(self, main):
        # The first site in the list: below the header band (58) and the tabs (390), under the
        # list's own header line.
        self.click(main["X"] + main["WIDTH"] // 2, main["Y"] + 58 + 390 + self.args.site_offset)

    def confirm_exit(self, main):
        # The exit image sits at the right end of the header band.
        self.click(main["X"] + main["WIDTH"] - 32, main["Y"] + 30)
        box = self.find_window(BOX_TITLE, 5)
        if box is None:
            return False
        geometry = self.geometry(box)
        # Keys go to the window under the pointer (no window manager): "Não" has the focus,
        # Tab moves it to "Sim", space presses it.
        self.xdotool("mousemove", "--sync", str(geometry["X"] + 10), str(geometry["Y"] + 10))
        self.xdotool("key", "Tab", "space")
        # Answered: the question is gone (the closing notice has a title of its own).
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            if box not in self.xdotool("search", "--onlyvisible", "--name", BOX_TITLE).split():
                return True
            time.sleep(0.05)
        return False

    def write_lock_held(self):
        """True while the panel holds SQLite's WAL write lock (a write transaction is open).

        SQLite takes it as a POSIX lock on byte 120 of the -shm file; /proc/locks shows it.
        """
        try:
            inode = os.stat(self.db + "-shm").st_ino
            with open("/proc/locks") as locks:
                for line in locks:
                    fields = line.split()
                    if (len(fields) >= 8 and fields[1] == "POSIX" and fields[3] == "WRITE"
                            and fields[4] == str(self.panel.pid)
                            and fields[5].rsplit(":", 1)[-1] == str(inode)
                            and fields[6] == "120"):
                        return True
        except OSError:
            pass
        return False

    def wait_for_write(self, timeout):
        """Waits until a journal write is under way; False when none began in time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.panel.poll() is None:
            if self.write_lock_held():
                return True
            time.sleep(0.001)
        return False

    # --- one run ---------------------------------------------------------------------------

    def run_once(self, run, phase):
        """Starts the panel and kills it in `phase`. Returns a failure text or None."""
        for _ in range(3):
            problem = self.run_attempt(run, phase)
            if not self.display_refused():
                return problem
            self.display_retries += 1
        return "the X display refused the panel three times"

    def run_attempt(self, run, phase):
        self.launch(run)
        r = self.random
        if phase == "start":
            time.sleep(r.uniform(0.0, 6.0))
        else:
            main = self.main_window()
            if main is None:
                if self.panel.poll() is not None:
                    return f"the panel ended before its window appeared (status {self.panel.returncode})"
                shown = [self.xdotool("getwindowname", w) for w in
                         self.xdotool("search", "--onlyvisible", "--name", ".").split()]
                self.kill_panel()
                return f"the main window did not appear (windows shown: {shown})"
            self.connect(main)
            if phase == "connect":
                time.sleep(r.uniform(0.0, 1.0))
            elif phase == "write":
                time.sleep(r.uniform(0.5, 4.0))
                self.wait_for_write(6.0)
            else:
                time.sleep(r.uniform(0.5, 4.0))
                if not self.confirm_exit(main):
                    self.kill_panel()
                    return "the exit question did not appear or was not answered"
                time.sleep(r.uniform(0.0, 1.9))
        inside_write = self.write_lock_held()
        alive = self.kill_panel()
        if self.display_refused():
            return None
        if not alive:
            if phase != "exit" or self.panel.returncode != 0:
                return f"the panel ended by itself (status {self.panel.returncode})"
            self.ended_alone += 1
            return None
        self.kills[phase] += 1
        self.inside_write += inside_write
        return None

    # --- checks ----------------------------------------------------------------------------

    @staticmethod
    def history_problems(rows, history):
        """What is wrong with the history on its own and beside the ring."""
        problems = []
        slots = [row[2] for row in history]
        gaps = [k for k in range(1, len(slots)) if slots[k] != slots[k - 1] % SLOTS + 1]
        if gaps:
            k = gaps[0]
            problems.append(f"history: {len(gaps)} breaks in the slot order, the first after id "
                            f"{history[k - 1][0]} (slot {slots[k - 1]}, then {slots[k]})")
        seen = set()
        doubled = 0
        for row in history:
            if row[1:] in seen:
                doubled += 1
            seen.add(row[1:])
        if doubled:
            problems.append(f"history: {doubled} rows stored twice")
        newest = {}
        for row in history:
            newest[row[2]] = row[2:]
        missing = sum(1 for row in rows if newest.get(row[0]) != tuple(row))
        if missing:
            problems.append(f"history: {missing} rows of the ring are not its newest of their slot")
        return problems

    def snapshot(self):
        """(problems, journal rows by slot, counter, history) of the database as it is now."""
        problems = []
        con = sqlite3.connect(self.db, timeout=10)
        try:
            integrity = con.execute("PRAGMA integrity_check").fetchone()[0]
            if integrity != "ok":
                problems.append(f"integrity_check: {integrity}")
            rows = con.execute(
                'SELECT Indice, Tipo_evento, "Descrição", Data_evento, Hora_evento, Ip_causador, '
                "Ns_causador, Acao FROM BD_Eventos ORDER BY rowid").fetchall()
            sites = con.execute(
                "SELECT Local, Senha, BT4n, Ultimo_evento FROM Bd_Valores ORDER BY rowid"
            ).fetchall()
            site_rows = con.execute("SELECT * FROM Bd_Valores ORDER BY rowid").fetchall()
            history = []
            if con.execute("SELECT 1 FROM sqlite_master WHERE name = 'Event_history'").fetchone():
                history = con.execute(
                    'SELECT Id, Recorded_at, Indice, Tipo_evento, "Descrição", Data_evento, '
                    "Hora_evento, Ip_causador, Ns_causador, Acao FROM Event_history ORDER BY Id"
                ).fetchall()
        finally:
            con.close()

        if len(rows) > SLOTS:
            problems.append(f"{len(rows)} journal rows")
        indices = [row[0] for row in rows]
        if indices != list(range(1, len(rows) + 1)):
            problems.append(f"journal indices out of order: {indices[:8]}...")
        counter = None
        if len(sites) != 2:
            problems.append(f"{len(sites)} rows in Bd_Valores")
        else:
            local, senha, bt4n, counter = sites[0]
            if (local, senha) != ("KOR", PASSWORD) or str(bt4n) not in ("0", "1", "2", "00"):
                problems.append(f"settings row changed: {sites[0]}")
            if site_rows[1] != self.site_row:
                problems.append("site row changed")
            if not isinstance(counter, int) or not 1 <= counter <= SLOTS:
                problems.append(f"Ultimo_evento {counter!r}")
                counter = None
            elif len(rows) < SLOTS and counter != len(rows) + 1:
                problems.append(f"Ultimo_evento {counter} after {len(rows)} rows")
        problems += self.history_problems(rows, history)
        return problems, rows, counter, history

    @staticmethod
    def rows_lost(before, counter_before, after, counter_after):
        """Rows of `before` missing from `after` outside the slots written since."""
        rows_before, rows_after = before, after
        if counter_before is None or counter_after is None:
            return 0
        written = (counter_after - counter_before) % SLOTS
        changed = any(i >= len(rows_after) or rows_after[i] != row
                      for i, row in enumerate(rows_before))
        if written == 0 and changed:
            written = SLOTS  # a whole lap or more
        replaced = {(counter_before - 1 + k) % SLOTS for k in range(written)}
        return sum(1 for i, row in enumerate(rows_before)
                   if i not in replaced and (i >= len(rows_after) or rows_after[i] != row))

    def check(self, label, previous):
        problems, rows, counter, history = self.snapshot()
        if previous is not None:
            lost = self.rows_lost(previous[0], previous[1], rows, counter)
            if lost:
                problems.append(f"{lost} stored rows lost")
                self.lost += lost
            # Append-only: every row the history had is still there as it was, at its place.
            kept = history[:len(previous[2])]
            lost = sum(1 for before, now in zip(previous[2], kept) if before != now)
            lost += len(previous[2]) - len(kept)
            if lost:
                problems.append(f"{lost} history rows lost or changed")
                self.lost += lost
        if problems:
            self.failures += 1
            print(f"soak: {label}: " + "; ".join(problems), flush=True)
        return rows, counter, history

    def final_start(self, run):
        """A last start after the last kill: waits for its first journal write."""
        _, rows, counter, _ = self.snapshot()
        for _ in range(3):
            self.launch(run)
            deadline = time.monotonic() + 40
            while time.monotonic() < deadline and self.panel.poll() is None:
                time.sleep(0.5)
                _, now, now_counter, _ = self.snapshot()
                if (now, now_counter) != (rows, counter):
                    time.sleep(0.5)
                    break
            alive = self.kill_panel()
            if not self.display_refused():
                return None if alive else "the last start ended by itself"
            self.display_retries += 1
        return "the X display refused the last start three times"

    # --- the whole soak ----------------------------------------------------------------------

    def run(self):
        try:
            self.provision()
            self.start_display()
            self.start_simulator()
            previous = None
            run = 0
            # An exit that finishes before its kill is checked all the same, but is no kill.
            while sum(self.kills.values()) < self.args.kills and run < 2 * self.args.kills:
                run += 1
                phase = PHASES[(run - 1) % len(PHASES)]
                problem = self.run_once(run, phase)
                if problem:
                    self.failures += 1
                    print(f"soak: run {run} ({phase}): {problem}", flush=True)
                previous = self.check(f"run {run} ({phase})", previous)
                if self.args.verbose:
                    print(f"run {run} ({phase}): {len(previous[0])} rows, next slot {previous[1]}, "
                          f"{len(previous[2])} in the history", flush=True)
            problem = self.final_start(run + 1)
            if problem:
                self.failures += 1
                print(f"soak: {problem}", flush=True)
            self.history_rows = len(self.check("last start", previous)[2])
        finally:
            self.cleanup()
        by_phase = ", ".join(f"{self.kills[p]} {p}" for p in PHASES)
        alone = (f", {self.ended_alone} more exits ended by themselves before their kill"
                 if self.ended_alone else "")
        if self.display_retries:
            alone += f", {self.display_retries} starts repeated after the X display refused them"
        print(f"soak: {sum(self.kills.values())} kills ({by_phase}; {self.inside_write} inside a "
              f"journal write{alone}), {self.history_rows} rows in the history, "
              f"{self.failures} failures, {self.lost} rows lost")
        return 0 if self.failures == 0 and self.lost == 0 else 1

    def cleanup(self):
        self.stop_inputs.set()
        for process in (self.panel, self.sim):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()  # it removes its socket and lock file on the way out
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if self.args.keep or self.failures:
            print(f"soak: data kept in {self.work}", file=sys.stderr)
        else:
            shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder (default: build)")
    parser.add_argument("--kills", type=int, default=100, help="number of kills (default: 100)")
    parser.add_argument("--port", type=int, default=5202, help="simulator port (default: 5202)")
    parser.add_argument("--seed", type=int, default=None, help="random seed")
    parser.add_argument("--display", type=int, default=152,
                        help="first X display number to try for Xvfb (default: 152)")
    parser.add_argument("--site-offset", type=int, default=60,
                        help="pixels from the top of the site list to its first site")
    parser.add_argument("--keep", action="store_true", help="keep the data root afterwards")
    parser.add_argument("--verbose", action="store_true", help="one line per kill")
    args = parser.parse_args()
    if args.kills < 1:
        parser.error("--kills must be at least 1")
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    print(f"soak: seed {args.seed}", flush=True)
    sys.exit(Soak(args).run())


if __name__ == "__main__":
    main()
