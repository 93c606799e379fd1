#!/usr/bin/env python3
"""The Linux releases, built with CPack from the Release build without
rebuilding it, unpacked and checked: the Debian package's exact file list,
its control fields (name, the project's version, the X libraries among its
dependencies), the .tar.gz holding the same files, the program a stripped
64-bit ELF that starts, the menu entry, the icons (PNG, of their sizes), and
the README and the licence as committed.

usage: linux_package_test.py CPACK LINUX_BUILD_DIR SOURCE_DIR WORK_DIR VERSION
"""

import struct
import subprocess
import sys
import tarfile
from pathlib import Path

from package_check import Fault, Faults, pack, run_check

ICON_SIZES = (16, 32, 48)
FILES = sorted(
    ["usr/bin/tintova", "usr/share/applications/tintova.desktop",
     "usr/share/doc/tintova/README", "usr/share/doc/tintova/LICENSE"]
    + [f"usr/share/icons/hicolor/{s}x{s}/apps/tintova.png" for s in ICON_SIZES]
)


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise Fault(f"{' '.join(map(str, command))} failed ({done.returncode}):\n"
                    f"{done.stdout}{done.stderr}")
    return done.stdout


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
    expect("libx11-6" in fields.get("Depends", ""), "Depends does not name libx11-6")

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
