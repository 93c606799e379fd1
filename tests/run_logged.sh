#!/usr/bin/env bash
# Runs a test command with its output in a file, then prints the file. Wine
# starts helper processes (the desktop's explorer, services) that outlive the
# test and inherit its output; through a file they cannot hold ctest's pipe
# open and stall the run.
set -u
log=$(mktemp)
"$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit "$status"
