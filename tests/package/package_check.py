"""What the package tests share: running CPack on an existing build into a
folder of the test's own, collecting the faults a check finds, and ending
with a verdict."""

import shutil
import subprocess
import sys


class Fault(Exception):
    pass


class Faults:
    """Faults found so far; `expect` adds one when its condition fails."""

    def __init__(self):
        self.found = []

    def expect(self, condition, message):
        if not condition:
            self.found.append(message)

    def raise_any(self):
        if self.found:
            raise Fault("\n".join(self.found))


def pack(cpack, build, work):
    """Packs `build` (its CPackConfig.cmake) into `work`, emptied first,
    without rebuilding; returns what cpack printed."""
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    done = subprocess.run(
        [cpack, "--config", str(build / "CPackConfig.cmake"), "-B", str(work)],
        capture_output=True,
        text=True,
    )
    if done.returncode != 0:
        raise Fault(f"cpack failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def run_check(main, verdict):
    """Runs `main`; a Fault fails the test with its message, else `verdict`."""
    try:
        main()
    except Fault as fault:
        print(f"FAIL: {fault}", file=sys.stderr)
        sys.exit(1)
    print(verdict)
