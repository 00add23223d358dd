"""The Windows programs under `wine`, started from the host as a Linux user
starts them: standard input a Linux pipe, files checked on the host.

Usage: wine_host_test.py <folder of the .exe files>; WINEPREFIX and
WINEDEBUG come from the environment.
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BIN = ""

FIRST = b"geef het grondtal : "
SECOND = b"geef het getal    : "
THIRD = b"in welk stelsel wilt u uitvoer (10 geadviseerd)? : "
DONE = b"het programma is klaar druk op enter om verder te gaan\r\n"


def Start(program, cwd):
    return subprocess.Popen(["wine", os.path.join(BIN, program + ".exe")], cwd=cwd,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


class Reader:
    """What a program has written to its standard output pipe so far."""

    def __init__(self, process):
        self.fd = process.stdout.fileno()
        self.output = b""

    def ReadUntil(self, needle, timeout=60.0):
        end = time.time() + timeout
        while needle not in self.output and time.time() < end:
            self._ReadSome(end - time.time())
        return self.output

    def _ReadSome(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(0.0, min(timeout, 0.05)))
        if ready:
            self.output += os.read(self.fd, 4096)


class PipedKeysTest(unittest.TestCase):
    """Keys from a Linux pipe: Wine cannot peek such a pipe, yet the wait
    of one second after the first answer holds, and keys that come later
    are read when they come."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.run = Start("baseconvert", self.dir)
        self.reader = Reader(self.run)

    def tearDown(self):
        if self.run.poll() is None:
            self.run.kill()
        self.run.wait()
        self.run.stdout.close()
        self.run.stderr.close()
        shutil.rmtree(self.dir)

    def Type(self, keys):
        self.run.stdin.write(keys)
        self.run.stdin.flush()

    def End(self):
        self.run.stdin.close()
        output = self.reader.ReadUntil(DONE + b"\r\n")
        self.assertEqual(self.run.wait(timeout=60), 0)
        self.assertEqual(self.run.stderr.read(), b"")
        return output

    # The writer keeps the pipe open and sends nothing more: the second
    # prompt comes after the wait all the same, not with the next bytes.
    # The wait cannot be shorter than its second, whatever the load.
    def testSecondPromptWhileThePipeIsQuiet(self):
        self.reader.ReadUntil(FIRST)
        typed = time.monotonic()
        self.Type(b"10\r\n")
        self.assertIn(SECOND, self.reader.ReadUntil(SECOND))
        self.assertGreaterEqual(time.monotonic() - typed, 0.9)
        self.Type(b"5\r\n10\r\n\r\n")
        self.assertEqual(self.End(), FIRST + b"10\r\n" + SECOND + b"5\r\n" + THIRD + b"10\r\n"
                         b"5 in het 10-tallig stelsel is 5 in het 10-tallig\r\n" + DONE + b"\r\n")

    # Keys that come during the wait are neither shown nor lost: they are
    # read at the second prompt.
    def testKeysDuringTheWaitAreReadAfterIt(self):
        self.Type(b"2\r\n")
        self.reader.ReadUntil(FIRST + b"2\r\n")
        self.Type(b"1010\r\n")
        self.assertIn(THIRD, self.reader.ReadUntil(THIRD))
        self.Type(b"8\r\n\r\n")
        self.assertEqual(self.End(), FIRST + b"2\r\n" + SECOND + b"1010\r\n" + THIRD + b"8\r\n"
                         b"1010 in het 2-tallig stelsel is 12 in het 8-tallig\r\n" + DONE +
                         b"\r\n")


class MirrorRightsTest(unittest.TestCase):
    """Wine gives a file's owner every right when its owner may write it, and
    everyone the right to run it when everyone may read it; a list made
    from those rights gives a file the owner's rights for its group as well,
    less the server's umask. The mirror never gets the right to run it,
    nor any right for others or for its owner that its source lacks; its
    group gets at most what the owner has."""

    def testMirrorModes(self):
        folder = tempfile.mkdtemp()
        try:
            for mode in [0o644, 0o600, 0o640, 0o755, 0o700, 0o666, 0o444]:
                name = "m%o" % mode
                source = os.path.join(folder, name + ".dpr")
                with open(source, "wb") as file:
                    file.write(b"{a}b")
                os.chmod(source, mode)
                run = subprocess.run(["wine", os.path.join(BIN, "commentmeter.exe")], cwd=folder,
                                     input=name.encode() + b"\r\n\r\n", capture_output=True,
                                     timeout=60)
                self.assertEqual(run.returncode, 0, name)
                with open(os.path.join(folder, name + ".cmt"), "rb") as mirror:
                    self.assertEqual(mirror.read(), b"{a} ")
                got = os.stat(os.path.join(folder, name + ".cmt")).st_mode & 0o777
                self.assertEqual(got & 0o111, 0, "%s: %o" % (name, got))
                self.assertEqual(got & 0o707 & ~mode, 0, "%s: %o" % (name, got))
                self.assertEqual(got >> 3 & 0o7 & ~(mode >> 6), 0, "%s: %o" % (name, got))
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
