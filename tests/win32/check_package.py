"""Checks the Windows package of a configured and built Windows build: the
.zip that cpack made there and the tree that `cmake --install` makes hold
the same files, the four stripped programs at the top with no link time in
them, the README, the licence and the manual pages as text with CR LF line
ends. The README is the one for Windows, naming no file that the package
lacks; the manual pages are the Windows pages of this version; every entry
of the .zip carries the commit's time, as the Linux packages do.

Usage: check_package.py <build folder>
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import time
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
        # The file header's TimeDateStamp, 8 bytes past the "PE\0\0" that
        # the offset at 0x3C points to: a link time there makes two builds
        # differ.
        header = int.from_bytes(data[0x3C:0x40], "little")
        if data[header:header + 4] != b"PE\0\0":
            failures.append("%s: no PE header" % name)
        elif data[header + 8:header + 12] != bytes(4):
            failures.append("%s: carries the time it was linked" % name)
    elif b"\n" not in data or data.count(b"\n") != data.count(b"\r\n"):
        failures.append("%s: lines do not all end in CR LF" % name)


# What only the Linux pages and the README of the source tree say: signals,
# shell statuses, advisory locks and modes, programs without .exe, the man
# command; Markdown links, the build and other documents.
LINUX_WORDS = re.compile(r"SIGINT|status 130|flock|mode 0[0-7]{3}|without \.exe|"
                         r"\bman (commentmeter|numbertables|primefactors|baseconvert)\b")
SOURCE_TREE_WORDS = re.compile(r"\]\(|\.md\b|docs/|cmake|apt-get|build/")
# The file names that a text of the package may name: each must be in it.
NAMED_FILE = re.compile(r"manual\\[a-z]+\.txt|\b[a-z]+\.exe\b|\b[A-Z]+\.txt\b")


def CacheValue(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    sys.exit("%s is not in the cache of %s" % (name, build))


def CommitTime(source):
    """The time cpack stamps every entry with (cmake/packaging_cpack.cmake)."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    if os.path.exists(os.path.join(source, ".git")):
        done = subprocess.run(["git", "-C", source, "-c", "safe.directory=" + source, "log",
                               "-1", "--format=%ct"], capture_output=True, text=True)
        if done.returncode == 0 and done.stdout.strip().isdigit():
            return int(done.stdout)
    return int(os.stat(os.path.join(source, "CMakeLists.txt")).st_mtime)


def CheckTexts(contents, version, failures):
    """The README and the manual pages are Windows' own."""
    names = set(contents)
    readme = contents["README.txt"].decode("utf-8")
    for word in sorted(set(m.group(0) for m in SOURCE_TREE_WORDS.finditer(readme))):
        failures.append("README.txt: names the source tree (%r)" % word)
    for text_name, text in [("README.txt", readme)] + [
            (n, contents[n].decode("utf-8")) for n in names if n.startswith("manual/")]:
        for word in sorted(set(m.group(0) for m in LINUX_WORDS.finditer(text))):
            failures.append("%s: Linux's words (%r)" % (text_name, word))
        for named in sorted(set(m.group(0) for m in NAMED_FILE.finditer(text))):
            if named.replace("\\", "/") not in names:
                failures.append("%s: names %s, which the package lacks" % (text_name, named))
    for program in PROGRAMS:
        if program + ".exe" not in readme or "manual\\%s.txt" % program not in readme:
            failures.append("README.txt: does not name %s.exe and its manual" % program)
        page = contents["manual/%s.txt" % program].decode("utf-8")
        if "consoleprograms %s" % version not in page:
            failures.append("manual/%s.txt: not the page of version %s" % (program, version))
        # baseconvert's report names no module, and Ctrl-C ends it with 255.
        windows_words = ["manual\\"]
        if program != "baseconvert":
            windows_words += ["module %s.exe" % program, "0xC000013A"]
        for word in windows_words:
            if word not in page:
                failures.append("manual/%s.txt: does not say %r" % (program, word))


def main():
    build = sys.argv[1]
    failures = []
    packages = glob.glob(os.path.join(build, "consoleprograms-*.zip"))
    if len(packages) != 1:
        sys.exit("want one .zip in %s, found %s" % (build, packages))
    if glob.glob(os.path.join(build, "*.deb")) + glob.glob(os.path.join(build, "*.tar.gz")):
        failures.append("the Windows build made a .deb or a .tar.gz")
    version = CacheValue(build, "CMAKE_PROJECT_VERSION")
    # A .zip keeps local time, in steps of two seconds.
    stamp = time.localtime(CommitTime(CacheValue(build, "consoleprograms_SOURCE_DIR")))
    want_time = stamp[:5] + (stamp[5] // 2 * 2,)
    with zipfile.ZipFile(packages[0]) as package:
        names = sorted(n for n in package.namelist() if not n.endswith("/"))
        if names != EXPECTED:
            failures.append("zip holds %s, want %s" % (names, EXPECTED))
        contents = {name: package.read(name) for name in names}
        for name in names:
            Check(name, contents[name], failures)
        for entry in package.infolist():
            if entry.date_time != want_time:
                failures.append("%s: time %s, not the commit's %s" %
                                (entry.filename, entry.date_time, want_time))
    if set(EXPECTED) <= set(contents):
        CheckTexts(contents, version, failures)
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
