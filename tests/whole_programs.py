#!/usr/bin/env python3
"""The test programs ctest runs test by test, each named once, for one label.

    whole_programs.py BUILD_DIR LABEL

ctest starts a process per test, which hides a test that leaves state behind
for the next one; ./test also runs each program whole, in a shuffled order.
"""
import json
import subprocess
import sys


def main():
    build, label = sys.argv[1], sys.argv[2]
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    seen = []
    for test in json.loads(listing)["tests"]:
        labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
        command = test.get("command", [])
        # Only GoogleTest programs: one test of theirs is a --gtest_filter run.
        if command and any(label in l for l in labels) and any(a.startswith("--gtest_filter=") for a in command):
            if command[0] not in seen:
                seen.append(command[0])
    print("\n".join(seen))


if __name__ == "__main__":
    main()
