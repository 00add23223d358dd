"""The Windows programs at a Wine console: a pseudo-terminal around `wine`.

Wine's console draws on the terminal with sequences of its own (cursor
shown and hidden, rest of line erased, cursor moved right over a trailing
blank); Shown() takes them back out, so the tests compare what a user reads
on the screen.

Usage: wine_console_test.py <folder of the .exe files>; WINEPREFIX and
WINEDEBUG come from the environment.
"""

import os
import pty
import re
import select
import shutil
import sys
import tempfile
import termios
import time
import unittest

BIN = ""


def Screen(raw):
    """The screen lines that `raw` leaves, without their trailing blanks."""
    lines = [[]]
    column = 0
    text = raw.decode("latin-1")
    at = 0
    while at < len(text):
        sequence = re.match(r"\x1b\[([0-9;?]*)([A-Za-z])", text[at:])
        if sequence:
            at += sequence.end()
            if sequence.group(2) == "C":
                column += int(sequence.group(1) or "1")
            elif sequence.group(2) == "D":
                column = max(0, column - int(sequence.group(1) or "1"))
            elif sequence.group(2) == "K":
                del lines[-1][column:]
            continue
        char = text[at]
        at += 1
        if char == "\b":
            column = max(0, column - 1)
        elif char == "\r":
            column = 0
        elif char == "\n":
            lines.append([])
            column = 0
        else:
            line = lines[-1]
            line.extend(" " * (column + 1 - len(line)))
            line[column] = char
            column += 1
    return ["".join(line).rstrip() for line in lines]


def Shown(raw):
    text = raw.decode("latin-1")
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or "1"), text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)
    # The terminal's own output translation: LF goes out as CR LF.
    return text.replace("\r\r\n", "\r\n")


class WineConsole:
    """One program under wine on a pseudo-terminal of its own."""

    def __init__(self, program, cwd, input_path=None, command=None):
        """`program` alone, or with `command` the Command Prompt's line in
        which %s stands for the program, found on the Windows PATH."""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if input_path is not None:
                os.dup2(os.open(input_path, os.O_RDONLY), 0)
            os.chdir(cwd)
            path = os.path.join(BIN, program + ".exe")
            if command is None:
                os.execvp("wine", ["wine", path])
            # By name: a quoted path would reach cmd as \"...\".
            os.environ["WINEPATH"] = "Z:" + BIN.replace("/", "\\")
            os.execvp("wine", ["wine", "cmd", "/c", command % program])
        self.output = b""
        self.typed = False

    def ReadUntil(self, needle, timeout=10.0):
        end = time.time() + timeout
        while needle not in Shown(self.output) and time.time() < end:
            self._ReadSome(end - time.time())
        return Shown(self.output)

    def ReadFor(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            self._ReadSome(end - time.time())
        return Shown(self.output)

    # Wine's console takes the terminal out of its line mode once the
    # program first reads, and drops what was typed before it is ready: the
    # first keys wait for that, and on a busy machine even that is not
    # enough, so the first key is typed again until it shows.
    def Type(self, keys):
        if not self.typed:
            end = time.time() + 10.0
            while termios.tcgetattr(self.fd)[3] & termios.ICANON and time.time() < end:
                self._ReadSome(0.01)
            self.ReadFor(0.5)
            self.typed = True
            first, keys = keys[0], keys[1:]
            before = Shown(self.output)
            for _ in range(3):
                os.write(self.fd, first.encode("latin-1"))
                if before + first in self.ReadUntil(before + first, 30.0):
                    break
        os.write(self.fd, keys.encode("latin-1"))

    def ReadToEnd(self, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            try:
                ready, _, _ = select.select([self.fd], [], [], 0.05)
                if ready and not self._Take():
                    break
            except OSError:
                break
        return Shown(self.output)

    def _Take(self):
        try:
            data = os.read(self.fd, 4096)
        except OSError:
            return False
        self.output += data
        return bool(data)

    def Wait(self, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.ReadFor(0.1)
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            self._ReadSome(0.05)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        raise AssertionError("still running after %s s" % timeout)

    def _ReadSome(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(0.0, min(timeout, 0.05)))
        if ready:
            try:
                self.output += os.read(self.fd, 4096)
            except OSError:
                time.sleep(0.01)


def setUpModule():
    """A session of each kind first, whatever it shows: in a new prefix,
    Wine's console is slow to take a terminal and to give the first key
    events, and the tests time their keys."""
    folder = tempfile.mkdtemp()
    try:
        for program, prompt, keys in [("primefactors", "Type nu a in : ", "0\r"),
                                      ("baseconvert", "geef het grondtal : ", "x\r")]:
            run = WineConsole(program, folder)
            run.ReadUntil(prompt, 60.0)
            run.ReadFor(1.0)
            os.write(run.fd, keys.encode("latin-1"))
            try:
                run.Wait(20.0)
            except AssertionError:
                pass
    finally:
        shutil.rmtree(folder)


class ConsoleTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def testPromptShowsBeforeInput(self):
        with open(os.path.join(self.dir, "prog.dpr"), "wb") as source:
            source.write(b"{a}b")
        run = WineConsole("commentmeter", self.dir)
        prompt = "welk programma is te beoordelen : "
        self.assertEqual(run.ReadUntil(prompt), prompt)
        run.Type("prog\r")
        shown = run.ReadUntil("% commentaar\r\n")
        self.assertEqual(
            shown,
            prompt + "prog\r\n"
            "      4 karakters in totaal\r\n"
            "      3 karakters commentaar\r\n"
            "  75.0% commentaar\r\n")
        run.Type("\r")
        self.assertEqual(run.Wait(), 0)
        with open(os.path.join(self.dir, "prog.cmt"), "rb") as mirror:
            self.assertEqual(mirror.read(), b"{a} ")

    # A console is a character device: each statement reaches it at once,
    # while the program still waits for the next line.
    def testOutputIsWrittenPerStatement(self):
        run = WineConsole("primefactors", self.dir)
        prompt = "Type nu a in : "
        run.ReadUntil(prompt)
        run.Type("12\r")
        self.assertEqual(run.ReadUntil(" 2 2 3\r\n" + prompt), prompt + "12\r\n 2 2 3\r\n" + prompt)
        run.Type("0\r")
        self.assertEqual(run.Wait(), 0)

    def testFailureReportAtTheConsole(self):
        run = WineConsole("primefactors", self.dir)
        run.ReadUntil("Type nu a in : ")
        run.Type("12abc\r")
        shown = run.ReadUntil("input.\r\n")
        self.assertRegex(
            shown, r"^Type nu a in : 12abc\r\nException EInOutError in module primefactors\.exe "
            r"at [0-9A-F]{8}\.\r?\nInvalid numeric input\.\r\n$")
        self.assertEqual(run.Wait(), 1)


    # Ctrl-C ends each program through the console's default handling: no
    # report, no exit sequence. Windows gives the caller the system's code
    # for it (0xC000013A); Wine gives 0.
    def testCtrlCEndsThroughTheConsole(self):
        for program, shown in [("commentmeter", "welk programma is te beoordelen : "),
                               ("numbertables", "153\r\n370\r\n371\r\n407\r\n"),
                               ("primefactors", "Type nu a in : ")]:
            run = WineConsole(program, self.dir)
            self.assertTrue(run.ReadUntil(shown).endswith(shown), program)
            run.ReadFor(0.5)
            os.write(run.fd, b"\x03")
            self.assertEqual(run.Wait(), 0, program)
            self.assertTrue(Shown(run.output).endswith(shown), program)

    # With the terminal's suspend key turned off, Ctrl-Z then Enter ends the
    # console's input, as on Windows.
    def testCtrlZThenEnterEndsTheInput(self):
        run = WineConsole("primefactors", self.dir)
        run.ReadUntil("Type nu a in : ")
        settings = termios.tcgetattr(run.fd)
        settings[6][termios.VSUSP] = b"\x00"
        termios.tcsetattr(run.fd, termios.TCSANOW, settings)
        run.Type("7\r")
        run.ReadUntil(" 7\r\nType nu a in : ")
        run.Type("\x1a\r")
        self.assertEqual(run.Wait(), 0)
        self.assertEqual(Shown(run.output), "Type nu a in : 7\r\n 7\r\nType nu a in : ^Z\r\n")

    # A name with a letter beyond ASCII reaches the file system as typed:
    # the console delivers it in its input code page (code page 437 here,
    # in which the "\u00e9" of the name is byte 130). The report is as for
    # any name.
    def testTypedNameBeyondAscii(self):
        name = "caf\u00e9"
        with open(os.path.join(self.dir, name + ".dpr"), "wb") as source:
            source.write(b"{a}b")
        run = WineConsole("commentmeter", self.dir)
        prompt = "welk programma is te beoordelen : "
        run.ReadUntil(prompt)
        run.Type(name.encode("utf-8").decode("latin-1") + "\r")
        shown = run.ReadUntil("% commentaar\r\n")
        self.assertTrue(shown.endswith("      4 karakters in totaal\r\n"
                                       "      3 karakters commentaar\r\n"
                                       "  75.0% commentaar\r\n"), shown)
        run.Type("\r")
        self.assertEqual(run.Wait(), 0)
        self.assertEqual(sorted(os.listdir(self.dir)), [name + ".cmt", name + ".dpr"])

    # A name piped in while there is a console is taken in the console's
    # input code page too, as console programs write it.
    def testPipedNameBeyondAsciiAtAConsole(self):
        name = "caf\u00e9"
        with open(os.path.join(self.dir, name + ".dpr"), "wb") as source:
            source.write(b"{a}b")
        keys = os.path.join(self.dir, "keys.txt")
        with open(keys, "wb") as file:
            file.write(name.encode("cp437") + b"\r\n\r\n")
        run = WineConsole("commentmeter", self.dir, keys)
        shown = run.ReadToEnd()
        self.assertTrue(shown.endswith("  75.0% commentaar\r\n"), shown)
        self.assertEqual(run.Wait(), 0)
        self.assertEqual(sorted(os.listdir(self.dir)), [name + ".cmt", name + ".dpr", "keys.txt"])

    # A name piped in while the console's code page is UTF-8 (65001), with
    # a byte that is no UTF-8: it names no file, so not even the mirror is
    # made, and the report gives the system's error for it.
    def testPipedByteInvalidInTheCodePage(self):
        keys = os.path.join(self.dir, "keys.txt")
        with open(keys, "wb") as file:
            file.write(b"caf\xff\r\n\r\n")
        run = WineConsole("commentmeter", self.dir, command="chcp 65001 >nul & %s < keys.txt")
        run.ReadToEnd(30.0)
        shown = "".join(Screen(run.output))
        self.assertRegex(shown, r"Exception EInOutError in module commentmeter\.exe "
                         r"at [0-9A-F]{8}\.I/O error 1113\.$")
        self.assertEqual(run.Wait(), 1)
        self.assertEqual(os.listdir(self.dir), ["keys.txt"])


class BaseconvertConsoleTest(unittest.TestCase):
    FIRST = "geef het grondtal : "
    SECOND = "geef het getal    : "
    THIRD = "in welk stelsel wilt u uitvoer (10 geadviseerd)? : "
    DONE = "het programma is klaar druk op enter om verder te gaan\r\n"

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.run = WineConsole("baseconvert", self.dir)
        self.assertEqual(self.run.ReadUntil(self.FIRST), self.FIRST)

    def tearDown(self):
        shutil.rmtree(self.dir)

    # Keys are key events of the console: Backspace takes back one
    # character, Esc the whole line, and a cursor key is no character.
    def testDialogueWithEditingKeys(self):
        run = self.run
        run.Type("23\x7f\r")
        run.ReadUntil(self.SECOND)
        run.Type("99")
        run.ReadUntil(self.SECOND + "99")
        run.Type("\x1b")
        time.sleep(0.3)
        run.Type("\x1b[A1010\r")
        run.ReadUntil(self.THIRD)
        run.Type("8\r")
        run.ReadUntil(self.DONE)
        self.assertEqual(Screen(run.output), [
            self.FIRST + "2", self.SECOND + "1010", self.THIRD + "8",
            "1010 in het 2-tallig stelsel is 12 in het 8-tallig",
            self.DONE.rstrip(), ""])
        run.Type("\r")
        self.assertEqual(run.Wait(), 0)

    def testCtrlCIsCtrlBreak(self):
        self.run.Type("12")
        self.run.ReadUntil(self.FIRST + "12")
        self.run.Type("\x03")
        self.assertEqual(self.run.ReadUntil("^C\r\n"), self.FIRST + "12^C\r\n")
        self.assertEqual(self.run.Wait(), 255)


class BaseconvertCodePageTest(unittest.TestCase):
    """baseconvert takes the console's keys in the PC's code page, 437,
    whatever code page the console had, and gives that back at its end."""

    FIRST = BaseconvertConsoleTest.FIRST
    SECOND = BaseconvertConsoleTest.SECOND
    THIRD = BaseconvertConsoleTest.THIRD

    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    # An é typed as a digit is code 130 in code page 437, so it counts
    # 130 - 48 = 82; in the console's own code page 1252 it would be 233.
    def testTypedLetterAtTheNumberPrompt(self):
        run = WineConsole("baseconvert", self.dir, command="chcp 1252 >nul & %s")
        run.ReadUntil(self.FIRST, 30.0)
        run.Type("10\r")
        run.ReadUntil(self.SECOND)
        run.Type("\u00e9".encode("utf-8").decode("latin-1") + "\r")
        run.ReadUntil(self.THIRD)
        run.Type("10\r")
        shown = run.ReadUntil("gaan\r\n").encode("latin-1").decode("utf-8")
        self.assertIn(self.SECOND + "\u00e9\r\n", shown)
        self.assertIn("\u00e9 in het 10-tallig stelsel is 82 in het 10-tallig\r\n", shown)
        run.Type("\r")
        self.assertEqual(run.Wait(), 0)

    # The console's code page after the program is the one it had before.
    # (A Ctrl-C would end the Command Prompt's line as well.)
    def testTheCodePageIsGivenBack(self):
        run = WineConsole("baseconvert", self.dir, command="chcp 1252 >nul & %s & chcp")
        run.ReadUntil(self.FIRST, 30.0)
        run.Type("10\r1\r10\r\r")
        shown = run.ReadToEnd(30.0)
        self.assertTrue(shown.endswith("gaan\r\n\r\nActive code page: 1252\r\n"), shown)
        self.assertEqual(run.Wait(), 0)


class PipedKeysTest(unittest.TestCase):
    # Keys from a file, the screen on the console: a result byte above 127
    # shows as the PC's symbol for it (155 is the cent sign in code page 437).
    def testTheScreenUsesThePcCodePage(self):
        folder = tempfile.mkdtemp()
        try:
            keys = os.path.join(folder, "keys.txt")
            with open(keys, "wb") as file:
                file.write(b"10\r\n107\r\n200\r\n\r\n")
            run = WineConsole("baseconvert", folder, keys)
            shown = run.ReadToEnd()
            self.assertIn("107 in het 10-tallig stelsel is \u00a2 in het 200-tallig\r\n",
                          shown.encode("latin-1").decode("utf-8"))
            self.assertEqual(run.Wait(), 0)
        finally:
            shutil.rmtree(folder)
    # No code that a result holds reaches the terminal as a control: each
    # shows as the PC's character for it, as on the PC screen (the answers
    # 10, 58801 and 250 give the two codes 27 and 99, ESC "c", which a
    # terminal takes for a full reset). A typed byte 155 (CSI) shows as a
    # character too.
    def testEveryCodeShowsAsThePcCharacter(self):
        def Answer(codes):
            value = 0
            for code in codes:
                value = value * 250 + (code - 48) % 256
            return str(value)

        cases = [
            # the digits typed, and the codes of the result digits in base 250
            (Answer([27, 99]), [27, 99], "\u2190c"),
            (Answer([1, 2, 12]), [1, 2, 12], "\u263a\u263b\u2640"),
            (Answer([31, 127]), [31, 127], "\u25bc\u2302"),
            ("\u00a2", [155], "\u00a2"),
        ]
        folder = tempfile.mkdtemp()
        try:
            for typed, codes, shown_digits in cases:
                keys = os.path.join(folder, "keys.txt")
                with open(keys, "wb") as file:
                    file.write(b"10\r\n" + typed.encode("cp437") + b"\r\n250\r\n\r\n")
                run = WineConsole("baseconvert", folder, keys)
                run.ReadToEnd()
                self.assertEqual(run.Wait(), 0)
                # Wine's own sequences for the cursor aside, no code but CR,
                # LF and BS reaches the terminal.
                raw = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", run.output)
                self.assertIsNone(re.search(rb"[\x00-\x07\x09\x0b\x0c\x0e-\x1f\x7f]", raw),
                                  raw)
                shown = Shown(run.output).encode("latin-1").decode("utf-8")
                self.assertIn("%s in het 10-tallig stelsel is %s in het 250-tallig\r\n"
                              % (typed, shown_digits), shown)
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    BIN = sys.argv.pop(1)
    unittest.main()
