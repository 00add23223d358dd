"""Checks the Windows package of a configured and built Windows build: the
.zip that cpack made there and the tree that `cmake --install` makes hold
the same files, the four stripped programs at the top, the README, the
licence and the manual pages as text with CR LF line ends.

Usage: check_package.py <build folder>
"""

import glob
import os
import subprocess
import sys
import tempfile
import zipfile

PROGRAMS = ["baseconvert", "commentmeter", "numbertables", "primefactors"]
EXPECTED = sorted([p + ".exe" for p in PROGRAMS] + ["LICENSE.txt", "README.txt"] +
                  ["manual/%s.txt" % p for p in PROGRAMS])


def Check(name, data, failures):
    if name.endswith(".exe"):
        if not data.startswith(b"MZ"):
            failures.append("%s: no Windows program" % name)
        if b".debug_" in data:
            failures.append("%s: not stripped" % name)
    elif b"\n" not in data or data.count(b"\n") != data.count(b"\r\n"):
        failures.append("%s: lines do not all end in CR LF" % name)


def main():
    build = sys.argv[1]
    failures = []
    packages = glob.glob(os.path.join(build, "consoleprograms-*.zip"))
    if len(packages) != 1:
        sys.exit("want one .zip in %s, found %s" % (build, packages))
    if glob.glob(os.path.join(build, "*.deb")) + glob.glob(os.path.join(build, "*.tar.gz")):
        failures.append("the Windows build made a .deb or a .tar.gz")
    with zipfile.ZipFile(packages[0]) as package:
        names = sorted(n for n in package.namelist() if not n.endswith("/"))
        if names != EXPECTED:
            failures.append("zip holds %s, want %s" % (names, EXPECTED))
        for name in names:
            Check(name, package.read(name), failures)
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        installed = sorted(os.path.relpath(os.path.join(folder, f), prefix).replace(os.sep, "/")
                           for folder, _, files in os.walk(prefix) for f in files)
        if installed != EXPECTED:
            failures.append("install made %s, want %s" % (installed, EXPECTED))
        for name in installed:
            with open(os.path.join(prefix, name), "rb") as file:
                Check("installed " + name, file.read(), failures)
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print("%s: %d files as wanted" % (os.path.basename(packages[0]), len(EXPECTED)))


if __name__ == "__main__":
    main()
