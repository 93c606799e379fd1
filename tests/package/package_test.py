#!/usr/bin/env python3
"""The release package, built with CPack from the mingw-w64 build, unpacked
and checked: its exact file list, the program in it the same bytes as the
build's (already stripped at link time), the README and the licence as
committed, and the program's version resource (the fixed file info and the
strings) reading the project's version.

usage: package_test.py CPACK WIN_BUILD_DIR SOURCE_DIR WORK_DIR VERSION
"""

import re
import struct
import sys
import zipfile
from pathlib import Path

from package_check import Fault, Faults, pack, run_check

RT_VERSION = 16
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


# ---- PE: sections, symbols, the version resource ---------------------------


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


class Pe:
    """The few parts of a 64-bit PE image this test reads."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise Fault("tintova.exe is not a PE image (no MZ header)")
        pe = u32(data, 0x3C)
        if data[pe : pe + 4] != b"PE\0\0":
            raise Fault("tintova.exe is not a PE image (no PE signature)")
        coff = pe + 4
        self.machine = u16(data, coff)
        sections = u16(data, coff + 2)
        self.symbol_table = u32(data, coff + 8)
        self.symbols = u32(data, coff + 12)
        optional_size = u16(data, coff + 16)
        optional = coff + 20
        if u16(data, optional) != 0x20B:
            raise Fault("tintova.exe is not a 64-bit (PE32+) image")
        # Data directory 2 is the resource table; PE32+ directories start at 112.
        self.resource_rva = u32(data, optional + 112 + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            at = table + 40 * i
            name = data[at : at + 8].rstrip(b"\0").decode("ascii", "replace")
            virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((name, rva, max(virtual_size, raw_size), raw))

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise Fault(f"RVA {rva:#x} lies in no section of tintova.exe")

    def version_resource(self):
        """The bytes of the first RT_VERSION resource."""
        if not self.resource_rva:
            raise Fault("tintova.exe has no resources")
        root = self.offset(self.resource_rva)

        def entries(directory):
            count = u16(self.data, directory + 12) + u16(self.data, directory + 14)
            for i in range(count):
                name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
                yield name, target

        def first_child(directory):
            for _, target in entries(directory):
                return target
            raise Fault("an empty directory in tintova.exe's resources")

        types = [target for name, target in entries(root) if name == RT_VERSION]
        if not types:
            raise Fault("tintova.exe has no version resource (RT_VERSION)")
        target = types[0]
        # Type, then name, then language: two directories below the type.
        for _ in range(2):
            if not target & 0x80000000:
                raise Fault("tintova.exe's version resource is not a directory where one belongs")
            target = first_child(root + (target & 0x7FFFFFFF))
        if target & 0x80000000:
            raise Fault("tintova.exe's version resource has no data entry")
        rva, size = struct.unpack_from("<II", self.data, root + target)
        at = self.offset(rva)
        return self.data[at : at + size]


def align4(n):
    return (n + 3) & ~3


def version_block(data, at):
    """One block of a VS_VERSIONINFO: (key, value bytes, value type, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    end = at + length
    if length < 6 or end > len(data):
        raise Fault(f"a version block at {at} runs past the resource")
    key_end = at + 6
    while data[key_end : key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            raise Fault(f"a version block key at {at} has no end")
    key = data[at + 6 : key_end].decode("utf-16-le")
    value_at = align4(key_end + 2)
    # Text values count characters, binary ones bytes.
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[value_at : min(value_at + value_bytes, end)]
    children = []
    child = align4(value_at + value_bytes)
    while child < end:
        block = version_block(data, child)
        children.append(block[:4])
        child = align4(block[4])
    return key, value, value_type, children, end


def read_version(resource):
    """The fixed file info's versions and the strings of the version resource."""
    key, value, _, children, _ = version_block(resource, 0)
    if key != "VS_VERSION_INFO":
        raise Fault(f"the version resource starts with {key!r}, not VS_VERSION_INFO")
    if len(value) < 52 or u32(value, 0) != FIXED_FILE_INFO_SIGNATURE:
        raise Fault("the version resource has no VS_FIXEDFILEINFO")

    def four(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    fixed = {
        "FILEVERSION": four(u32(value, 8), u32(value, 12)),
        "PRODUCTVERSION": four(u32(value, 16), u32(value, 20)),
    }
    strings = {}
    for child_key, _, _, tables in children:
        if child_key != "StringFileInfo":
            continue
        for _, _, _, entries in tables:
            for name, text, _, _ in entries:
                strings[name] = text.decode("utf-16-le").split("\0")[0]
    return fixed, strings


# ---- The test ----------------------------------------------------------------


def main():
    cpack, win_build, source, work, version = sys.argv[1:6]
    win_build, source, work = Path(win_build), Path(source), Path(work)
    faults = Faults()
    expect = faults.expect

    # Package from the existing mingw-w64 build, into a folder of our own.
    output = pack(cpack, win_build, work)
    name = f"Tintova-{version}-win64.zip"
    package = work / name
    made = sorted(p.name for p in work.glob("*.zip"))
    if made != [name]:
        raise Fault(f"cpack made {made}, expected exactly [{name!r}]\n{output}")

    with zipfile.ZipFile(package) as zip_file:
        listing = sorted(zip_file.namelist())
        print(f"{package} ({package.stat().st_size} bytes):")
        for info in zip_file.infolist():
            print(f"  {info.file_size:>9}  {info.filename}")
        expected = ["LICENSE", "README.txt", "tintova.exe"]
        if listing != expected:
            raise Fault(f"the package holds {listing}, expected exactly {expected}")
        unpacked = work / "unpacked"
        zip_file.extractall(unpacked)

    exe = (unpacked / "tintova.exe").read_bytes()
    built = (win_build / "tintova.exe").read_bytes()
    expect(
        exe == built,
        f"the package's tintova.exe ({len(exe)} bytes) differs from "
        f"{win_build / 'tintova.exe'} ({len(built)} bytes), the one the other tests run",
    )
    for packaged, committed in [("README.txt", "packaging/README.txt"), ("LICENSE", "LICENSE")]:
        expect(
            (unpacked / packaged).read_bytes() == (source / committed).read_bytes(),
            f"the package's {packaged} differs from {committed}",
        )

    pe = Pe(exe)
    expect(pe.machine == 0x8664, f"tintova.exe is for machine {pe.machine:#x}, not x86-64")
    expect(
        pe.symbol_table == 0 and pe.symbols == 0,
        f"tintova.exe is not stripped: a symbol table of {pe.symbols} symbols",
    )
    debug = [s[0] for s in pe.sections if s[0].startswith((".debug", "/"))]
    expect(not debug, f"tintova.exe is not stripped: debug sections {debug}")

    fixed, strings = read_version(pe.version_resource())
    numbers = tuple(int(part) for part in version.split(".")) + (0,)
    for field, found in fixed.items():
        expect(
            found == numbers,
            f"VS_FIXEDFILEINFO {field} is {'.'.join(map(str, found))}, "
            f"expected {'.'.join(map(str, numbers))}",
        )
    expected_strings = {
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "Tintova",
        "FileDescription": "Tintova screen colour picker",
        "OriginalFilename": "tintova.exe",
    }
    for field, value in expected_strings.items():
        expect(
            strings.get(field) == value,
            f"version string {field} is {strings.get(field)!r}, expected {value!r}",
        )
    print(
        f"version resource: FILEVERSION {'.'.join(map(str, fixed['FILEVERSION']))}, "
        + ", ".join(f"{k} {strings.get(k)!r}" for k in expected_strings)
    )

    # The manifest names the program's own assembly with the same version.
    identity = re.search(rb'name="Tintova" version="([0-9.]+)"', exe)
    manifest_version = identity.group(1).decode() if identity else None
    expect(
        manifest_version == f"{version}.0",
        f"the manifest gives the version {manifest_version!r}, expected {version + '.0'!r}",
    )

    faults.raise_any()


if __name__ == "__main__":
    run_check(main, "the release package is complete and carries the version")
