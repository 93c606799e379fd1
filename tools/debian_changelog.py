#!/usr/bin/env python3
"""Writes CHANGELOG.md as the Debian package's changelog.

usage: debian_changelog.py CHANGELOG.md VERSION MAINTAINER OUT

Every released section of CHANGELOG.md ("## 1.2.3 (YYYY-MM-DD)") becomes an
entry in the format Debian reads, newest first, its paragraphs and list
items as items of the entry. Sections without a release date ("Unreleased")
are left out: they are not in any package yet. VERSION, the package's own,
must be the newest entry's. Standard library only.
"""

import datetime
import email.utils
import re
import sys
import textwrap

RELEASE = re.compile(r"^## (\S+) \((\d{4})-(\d{2})-(\d{2})\)\s*$")
WIDTH = 78


def releases(text):
    """(version, date, [item text]) of each released section, in file order:
    a list item, or a paragraph, is one item."""
    found = []
    items = None
    starts_item = True
    for line in text.splitlines():
        text_of_line = line.strip()
        if line.startswith("#"):
            match = RELEASE.match(line)
            items = None
            if match:
                date = datetime.datetime(*map(int, match.groups()[1:]), tzinfo=datetime.timezone.utc)
                items = []
                found.append((match.group(1), date, items))
        elif items is None:
            continue
        elif not text_of_line:
            starts_item = True
            continue
        elif starts_item or line.startswith("- "):
            items.append(text_of_line.removeprefix("- "))
        else:
            items[-1] += " " + text_of_line
        starts_item = False
    return found


def entry(package, version, date, items, maintainer):
    lines = [f"{package} ({version}) unstable; urgency=medium", ""]
    for item in items:
        lines += textwrap.wrap(item, WIDTH, initial_indent="  * ", subsequent_indent="    ",
                               break_on_hyphens=False)
    lines += ["", f" -- {maintainer}  {email.utils.format_datetime(date)}", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[2])
    source, version, maintainer, out = sys.argv[1:]
    found = releases(open(source, encoding="utf-8").read())
    if not found or found[0][0] != version:
        newest = found[0][0] if found else "none"
        sys.exit(f"{source}: the newest release is {newest}, not the package's version {version}")
    with open(out, "w", encoding="utf-8") as changelog:
        changelog.write("\n".join(entry("tintova", v, d, i, maintainer) for v, d, i in found))


if __name__ == "__main__":
    main()
