#!/usr/bin/env python3
"""Checks the layout (.clang-format) and the checks (.clang-tidy) of the C++ lines a change
touches.

Usage: scripts/check-style.py BUILD_DIR [--base REV] [--fix] [--no-tidy] [--jobs N]

A change is what the working tree holds beyond its base:
  - --base REV (or KORV_STYLE_BASE) when given;
  - else, on a branch that left main, everything since the branch left it (the merge base with
    main, or with origin/main where only that is known), committed or not;
  - else (on main itself, or in a clone without main) the last commit and whatever is not
    committed yet;
  - in a clone of one commit without its parent, only what is not committed yet.
Only the lines the change adds or alters are checked, so an older line keeps its layout and
its faults until someone touches it, and a file the change does not touch is not read; the
naming check speaks only of names the project did not have at the base (a touched line that
keeps an older name, or a declaration moved to another file, is not a new name).

The layout check asks clang-format about the touched lines of every touched C++ file; --fix
lays them out instead. The checks run clang-tidy where the build compiled each touched file
(in its batch of the library's files; a header in the first unit that read it, by ninja's
record), with the build's flags, and report only what falls on touched lines. The build must
have run first: clang-tidy reads the generated headers. Exits 1 when something was found.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CXX_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl")
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx")
# The project's own code; data/ holds no C++ and build folders are not the project's.
PROJECT_FOLDERS = ("app/", "core/", "packages/", "Tessel/", "tools/", "fuzz/")


def git(*args, check=True):
    result = subprocess.run(["git", "-C", TOP, *args], capture_output=True, text=True)
    if check and result.returncode != 0:
        sys.exit(f"check-style: git {' '.join(args)} failed: {result.stderr.strip()}")
    return result


def resolves(rev):
    return git("rev-parse", "--verify", "--quiet", rev + "^{commit}", check=False).returncode == 0


def find_base(requested):
    """(base commit or None, how it was chosen)."""
    if requested:
        if not resolves(requested):
            sys.exit(f"check-style: cannot read the base '{requested}'")
        return requested, f"the given base {requested}"
    head = git("rev-parse", "HEAD").stdout.strip()
    for main in ("main", "origin/main"):
        if not resolves(main):
            continue
        base = git("merge-base", "HEAD", main, check=False).stdout.strip()
        if base and base != head:
            return base, f"the branch since it left {main} ({base[:10]})"
        break
    if resolves("HEAD^"):
        return "HEAD^", "the last commit"
    return "HEAD", "what is not committed (the clone holds no parent of its commit)"


def touched_lines(base):
    """{path relative to the top: [(first, last), ...]} of the C++ lines added or altered since
    base, in the working tree."""
    diff = git("diff", "-U0", "--no-color", "--no-ext-diff", "--diff-filter=AMRC", base, "--").stdout
    touched, path = {}, None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            name = line[4:]
            path = name[2:] if name.startswith("b/") else None
            if path and not (path.endswith(CXX_SUFFIXES) and path.startswith(PROJECT_FOLDERS)):
                path = None
            continue
        m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
        if m and path:
            first, count = int(m.group(1)), int(m.group(2) if m.group(2) is not None else 1)
            if count > 0:
                touched.setdefault(path, []).append((first, first + count - 1))
    # Files not yet known to git are whole changes.
    for path in git("ls-files", "--others", "--exclude-standard").stdout.splitlines():
        if path.endswith(CXX_SUFFIXES) and path.startswith(PROJECT_FOLDERS):
            with open(os.path.join(TOP, path), encoding="utf-8", errors="replace") as f:
                count = sum(1 for _ in f)
            if count:
                touched[path] = [(1, count)]
    return touched


def check_layout(clang_format, touched, fix):
    faults = 0
    for path, ranges in sorted(touched.items()):
        lines = [f"--lines={a}:{b}" for a, b in ranges]
        args = [clang_format, "--style=file", *lines]
        args += ["-i"] if fix else ["--dry-run", "--Werror"]
        result = subprocess.run([*args, os.path.join(TOP, path)], capture_output=True, text=True)
        if result.returncode != 0:
            faults += 1
            sys.stdout.write(result.stderr)
    return faults


def build_units(build):
    """[(object, directory, command, source, [files it read])] of every object the build compiled,
    from the compile database and ninja's record of the files each object read."""
    database = os.path.join(build, "compile_commands.json")
    if not os.path.exists(database):
        sys.exit(f"check-style: {database} is missing (configure and build first)")
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    run = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"check-style: ninja -t deps failed: {run.stderr.strip()}")
    read, current = {}, None
    for line in run.stdout.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(": #deps", 1)[0]
            read[current] = []
        elif current is not None:
            read[current].append(os.path.normpath(os.path.join(build, line.strip())))
    units = []
    for entry in entries:
        command = entry.get("command") or " ".join(shlex.quote(a) for a in entry["arguments"])
        m = re.search(r"\s-o\s+(\S+)", command)
        if m and m.group(1) in read:
            units.append((m.group(1), entry["directory"], command, entry["file"], read[m.group(1)]))
    return units


def check_code(clang_tidy, build, touched, jobs, base):
    """Runs clang-tidy over one compiled unit (a batch of the build or a file) for each touched
    file: a touched file is checked where the build compiled it, with what the build compiled
    before it in its batch."""
    wanted = {os.path.join(TOP, p) for p in touched}
    chosen, covered = [], set()
    for obj, directory, command, source, files in sorted(build_units(build)):
        found = wanted.intersection(files) - covered
        # A source file is read by the unit that compiles it; a header by many, of which the
        # first will do.
        if found:
            chosen.append((directory, command, source))
            covered |= found
    if not chosen:
        return 0
    filters = [{"name": os.path.join(TOP, p), "lines": [list(r) for r in ranges]} for p, ranges in touched.items()]
    with tempfile.TemporaryDirectory() as scratch:
        # Commands without their object files: clang-tidy only parses.
        entries = [{"directory": d, "command": re.sub(r"\s-o\s+\S+", "", c), "file": s} for d, c, s in chosen]
        with open(os.path.join(scratch, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(entries, f)

        def run(source):
            # GCC's own warning flags mean nothing to clang, and the build already answers for
            # the compiler's warnings: clang-tidy reports its checks only.
            args = [clang_tidy, "-p", scratch, "--quiet", "--line-filter=" + json.dumps(filters),
                    "--extra-arg=-Wno-unknown-warning-option", "--extra-arg=-Wno-everything", source]
            return subprocess.run(args, capture_output=True, text=True)

        faults = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for result in pool.map(run, sorted({s for _, _, s in chosen})):
                found = [d for d in diagnostics(result.stdout) if not old_name(d, base)]
                if found or (result.returncode != 0 and not diagnostics(result.stdout)):
                    faults += 1
                    sys.stdout.write("".join(found) if found else result.stdout + result.stderr)
        return faults


def diagnostics(output):
    """clang-tidy's report as one text a finding: its line and the lines that show it."""
    found = []
    for line in output.splitlines(keepends=True):
        if re.match(r"^\S.*:\d+:\d+: (warning|error): ", line):
            found.append(line)
        elif found and not re.match(r"^\d+ warnings? (generated|treated)", line):
            found[-1] += line
    return found


base_texts = {}


def old_name(finding, base):
    """A naming finding about a name the project already had at the base: a touched line that
    keeps an older name, or a declaration moved from another file, is not a new name."""
    m = re.match(r"^(\S+?):\d+:\d+: \w+: invalid case style for [^']*'([^']+)' \[readability-identifier-naming", finding)
    if not m:
        return False
    path, name = os.path.relpath(m.group(1), TOP), m.group(2)
    if path not in base_texts:
        shown = git("show", f"{base}:{path}", check=False)
        base_texts[path] = shown.stdout if shown.returncode == 0 else ""
    if re.search(r"\b%s\b" % re.escape(name), base_texts[path]):
        return True
    found = git("grep", "-q", "-w", "-F", "-e", name, base, "--", *(f"*{s}" for s in CXX_SUFFIXES), check=False)
    return found.returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--base", default=os.environ.get("KORV_STYLE_BASE"))
    parser.add_argument("--fix", action="store_true", help="lay the touched lines out instead of checking them")
    parser.add_argument("--no-tidy", action="store_true", help="the layout only")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    clang_format = shutil.which("clang-format")
    clang_tidy = shutil.which("clang-tidy")
    if not clang_format or (not clang_tidy and not args.no_tidy):
        sys.exit("check-style: clang-format and clang-tidy are needed (scripts/setup.sh installs them)")
    base, how = find_base(args.base)
    touched = touched_lines(base)
    lines = sum(b - a + 1 for ranges in touched.values() for a, b in ranges)
    print(f"check-style: {lines} touched lines in {len(touched)} C++ files, {how}")
    faults = check_layout(clang_format, touched, args.fix)
    if faults and not args.fix:
        print(f"check-style: {faults} files lay touched lines out otherwise than .clang-format "
              f"(scripts/check-style.py {args.build} --fix lays them out)")
    code_faults = 0 if args.no_tidy else check_code(clang_tidy, os.path.abspath(args.build), touched, args.jobs, base)
    if code_faults:
        print(f"check-style: clang-tidy found faults on touched lines of {code_faults} files")
    if (faults and not args.fix) or code_faults:
        return 1
    print("check-style: the touched lines keep the project's layout and pass its checks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
