#!/usr/bin/env python3
"""The Linux releases, built with CPack from the Release build without
rebuilding it, unpacked and checked: the Debian package's exact file list,
its control fields (name, the project's version, a maintainer's address, the
X libraries among its dependencies), the .tar.gz holding the same files, the
program a stripped 64-bit ELF that answers --version and --help without a
display and refuses what it does not take, the menu entry, the AppStream
metadata naming the project's release, the manual page of this version, the
icons (PNG, of their sizes), and the README and the licence as committed.
Debian's checkers, where installed (the test command installs them), find
nothing to say: lintian on the package, desktop-file-validate on the menu
entry, appstreamcli on the metadata.

usage: linux_package_test.py CPACK LINUX_BUILD_DIR SOURCE_DIR WORK_DIR VERSION
"""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from package_check import Fault, Faults, pack, run_check

ICON_SIZES = (16, 32, 48)
METAINFO = "usr/share/metainfo/io.github.tintova.tintova.metainfo.xml"
FILES = sorted(
    ["usr/bin/tintova", "usr/share/applications/tintova.desktop", METAINFO,
     "usr/share/man/man1/tintova.1.gz"]
    + [f"usr/share/doc/tintova/{name}" for name in ("README", "LICENSE", "changelog.gz", "copyright")]
    + [f"usr/share/icons/hicolor/{s}x{s}/apps/tintova.png" for s in ICON_SIZES]
)


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise Fault(f"{' '.join(map(str, command))} failed ({done.returncode}):\n"
                    f"{done.stdout}{done.stderr}")
    return done.stdout


def checkers_find_nothing(deb, unpacked, expect):
    """Debian's checkers that are installed, each run on its file: any error,
    warning or hint (lintian's informational tags aside) is a fault."""
    checks = [
        ("lintian", ["lintian", "--fail-on", "error,warning", str(deb)]),
        ("desktop-file-validate",
         ["desktop-file-validate", str(unpacked / "usr/share/applications/tintova.desktop")]),
        ("appstreamcli", ["appstreamcli", "validate", "--no-net", str(unpacked / METAINFO)]),
    ]
    for name, command in checks:
        if shutil.which(command[0]) is None:
            print(f"{name}: not installed, not run")
            continue
        done = subprocess.run(command, capture_output=True, text=True)
        said = [line for line in (done.stdout + done.stderr).splitlines()
                if line.strip() and not line.startswith("I: ")
                and "root privileges" not in line and "Validation was successful" not in line]
        print(f"{name}: exit status {done.returncode}" + "".join(f"\n  {line}" for line in said))
        expect(done.returncode == 0 and not said,
               f"{name} found faults (exit status {done.returncode}): {said}")


def program_answers(program, version, expect):
    """The command line, without a display: (arguments, exit status, what
    stdout starts with, what stderr starts with; "" for nothing written)."""
    usage = "Usage: tintova [--help | --version]\n"
    cases = [
        (["--version"], 0, f"tintova {version}\n", ""),
        (["--help"], 0, usage, ""),
        (["-h"], 0, usage, ""),
        (["--colour"], 2, "", "tintova: unknown option '--colour'\n\n" + usage),
        (["red"], 2, "", "tintova: unknown option 'red'\n\n" + usage),
    ]
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for arguments, status, out, err in cases:
        done = subprocess.run([str(program)] + arguments, capture_output=True, text=True,
                              env=environment, timeout=30)
        shown = f"tintova {' '.join(arguments)}"
        expect(done.returncode == status, f"{shown} ended with {done.returncode}, not {status}")
        for stream, got, want in (("stdout", done.stdout, out), ("stderr", done.stderr, err)):
            expect(got.startswith(want) and bool(got) == bool(want),
                   f"{shown} wrote {got!r} on {stream}, expected {want!r}...")
        if arguments == ["--help"]:
            for told in ("DISPLAY", "Xft.dpi", "swatch"):
                expect(told in done.stdout, f"{shown} does not mention {told}")


def metainfo_names_the_release(path, source, version, expect):
    """The AppStream metadata's releases include this version, dated as in
    CHANGELOG.md."""
    dates = dict(re.findall(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$",
                            (source / "CHANGELOG.md").read_text(), re.MULTILINE))
    releases = {r.get("version"): r.get("date")
                for r in ElementTree.parse(path).getroot().iter("release")}
    expect(version in releases, f"the AppStream metadata has no release {version}: {releases}")
    for release, date in releases.items():
        expect(dates.get(release) == date,
               f"the AppStream metadata dates {release} {date}, CHANGELOG.md {dates.get(release)}")


def files_below(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())


def elf_facts(data):
    """(64-bit, x86-64, has a symbol table) of an ELF image."""
    if data[:4] != b"\x7fELF":
        raise Fault("usr/bin/tintova is not an ELF image")
    is_64 = data[4] == 2
    machine = struct.unpack_from("<H", data, 18)[0]
    section_at = struct.unpack_from("<Q", data, 0x28)[0]
    entry_size, count = struct.unpack_from("<HH", data, 0x3A)
    types = [struct.unpack_from("<I", data, section_at + i * entry_size + 4)[0]
             for i in range(count)]
    return is_64, machine == 0x3E, 2 in types  # SHT_SYMTAB


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise Fault("an icon is not a PNG image")
    return struct.unpack_from(">II", data, 16)


def main():
    cpack, build, source, work, version = sys.argv[1:6]
    build, source, work = Path(build), Path(source), Path(work)
    faults = Faults()
    expect = faults.expect

    pack(cpack, build, work)
    debs = sorted(work.glob("*.deb"))
    tars = sorted(work.glob("*.tar.gz"))
    if len(debs) != 1 or len(tars) != 1:
        raise Fault(f"cpack made {[p.name for p in debs + tars]}, expected one .deb and one .tar.gz")
    deb, tar = debs[0], tars[0]
    expect(deb.name == f"tintova_{version}_amd64.deb", f"the Debian package is named {deb.name}")

    fields = {}
    for line in run("dpkg-deb", "--field", str(deb)).splitlines():
        if ": " in line and not line.startswith(" "):
            key, value = line.split(": ", 1)
            fields[key] = value
    print(f"{deb.name}: " + ", ".join(f"{k} {fields.get(k)!r}" for k in
                                       ("Package", "Version", "Architecture", "Depends")))
    expect(fields.get("Package") == "tintova", f"Package is {fields.get('Package')!r}")
    expect(fields.get("Version") == version, f"Version is {fields.get('Version')!r}, not {version}")
    # The libraries it links, and the font libraries, which it loads only
    # when a face needs them.
    for library in ("libx11-6", "libwayland-client0", "libfreetype6", "libfontconfig1"):
        expect(library in fields.get("Depends", ""), f"Depends does not name {library}")
    expect(re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>", fields.get("Maintainer", "")),
           f"Maintainer is {fields.get('Maintainer')!r}, not a name and an address")

    unpacked = work / "deb"
    run("dpkg-deb", "--extract", str(deb), str(unpacked))
    listing = files_below(unpacked)
    if listing != FILES:
        raise Fault(f"the Debian package holds {listing}, expected exactly {FILES}")

    with tarfile.open(tar) as archive:
        archive.extractall(work / "tar")
    top = [p for p in (work / "tar").iterdir()]
    tar_root = top[0] if len(top) == 1 and top[0].is_dir() else work / "tar"
    tar_files = files_below(tar_root)
    expect(tar_files == FILES, f"the .tar.gz holds {tar_files}, expected the package's files")

    program = unpacked / "usr/bin/tintova"
    is_64, is_x86_64, has_symbols = elf_facts(program.read_bytes())
    expect(is_64 and is_x86_64, "usr/bin/tintova is not a 64-bit x86-64 program")
    expect(not has_symbols, "usr/bin/tintova is not stripped")
    expect(program.stat().st_mode & 0o111, "usr/bin/tintova is not executable")
    program_answers(program, version, expect)

    manual = gzip.decompress((unpacked / "usr/share/man/man1/tintova.1.gz").read_bytes()).decode()
    expect(f'"tintova {version}"' in manual.splitlines()[0],
           f"the manual page's title line does not name tintova {version}: {manual.splitlines()[0]}")
    metainfo_names_the_release(unpacked / METAINFO, source, version, expect)
    checkers_find_nothing(deb, unpacked, expect)

    entry = (unpacked / "usr/share/applications/tintova.desktop").read_text()
    committed = (source / "packaging/linux/tintova.desktop").read_text()
    expect(entry == committed, "the menu entry differs from packaging/linux/tintova.desktop")
    for key in ("Type=Application", "Exec=tintova", "Icon=tintova", "Name=Tintova"):
        expect(key in entry.splitlines(), f"the menu entry lacks {key}")
    for size in ICON_SIZES:
        icon = unpacked / f"usr/share/icons/hicolor/{size}x{size}/apps/tintova.png"
        expect(png_size(icon.read_bytes()) == (size, size), f"the {size}x{size} icon is not that size")
    for packaged, committed_file in [("README", "packaging/linux/README"), ("LICENSE", "LICENSE")]:
        expect((unpacked / "usr/share/doc/tintova" / packaged).read_bytes()
               == (source / committed_file).read_bytes(),
               f"the package's {packaged} differs from {committed_file}")

    faults.raise_any()


if __name__ == "__main__":
    run_check(main, "the Linux packages are complete and carry the version")
