#!/usr/bin/env python3
"""Checks that the project's libraries form layers.

Usage: scripts/check-layers.py BUILD_DIR [--areas FILE] [--dot FILE | --keep-dot FILE] [--symbols]

Reads CMake's own link graph (`cmake --graphviz` over the configured BUILD_DIR, or a graph
already written with --dot) and the areas of scripts/layers.txt, lowest first. It fails, naming
what it found, when
  - a library of the project belongs to no area;
  - a library links a library of an area above its own;
  - libraries link each other in a cycle (printed as the chain of links that closes it; a cycle
    across areas always has a link up, one within an area names its links);
  - a library asks the linker to repeat it (LINK_INTERFACE_MULTIPLICITY, link groups);
except for the links and repeats the areas file still allows by name: those are printed as
what is left to do, and a listed link that no longer exists is reported so the list can shrink.

With --symbols, run after the build, it reads the built static libraries instead (nm) and fails
when a library uses a symbol that is defined only in a library of the project it does not link,
directly or through the libraries it links: such a library builds, and links only in programs
that happen to name the other library after it. Symbols the system libraries define (the C and
C++ runtimes) and symbols defined outside the project count as found. It also fails on a library
that defines a libFuzzer entry point (LLVMFuzzerTestOneInput): a fuzz harness belongs to its own
program, never to a library the game or its tests link.

With --includes, also after the build, it reads the compiler's dependency files (ninja's record
of every file each object read) and fails on an #include line of a library's file that names a
header of a library of a higher area, or of a library it does not link, directly or through the
libraries it links. Each include is resolved as the compiler did, through the including file's
folder and the object's include folders, to a file the object read. A source file belongs to
the library that compiles it; a header to the library the areas file gives it to by name, else
to the library compiling a source of its name in the nearest folder above it that holds one,
else to the library with most sources in the nearest folder above it that holds any (a header
generated in the build folder counts as in the source folder of the same name). The includes
scripts/layers-includes.txt still allows, one a line, are printed as what is left to do by
library pair; a line of it that no include matches any more fails too, so the list only shrinks.
"""

import argparse
import fnmatch
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# The function every libFuzzer harness defines.
FUZZ_ENTRY = "LLVMFuzzerTestOneInput"

LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "hexagon", "pentagon"}


def read_areas(path):
    """Returns (areas, libraries outside the project, allowed links, allowed repeats, headers
    given to a library by name); areas as [(name, [names and patterns])], headers as [(pattern
    relative to the top, library)]."""
    areas, outside, allowed, repeats, headers = [], [], set(), set(), []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if words[0] == "area" and len(words) >= 2 and words[1].endswith(":"):
                areas.append((words[1][:-1], words[2:]))
            elif words[0] == "outside:":
                outside.extend(words[1:])
            elif words[0] == "allow" and len(words) == 4 and words[2] == "->":
                allowed.add((words[1], words[3]))
            elif words[0] == "allow-repeat" and len(words) == 2:
                repeats.add(words[1])
            elif words[0] == "headers" and len(words) >= 3 and words[1].endswith(":"):
                headers.extend((pattern, words[1][:-1]) for pattern in words[2:])
            elif words[0] == "+" and areas:
                areas[-1][1].extend(words[1:])
            else:
                sys.exit(f"{path}:{number}: cannot read '{raw.rstrip()}'")
    return areas, outside, allowed, repeats, headers


def read_allowed_includes(path):
    """The includes still allowed to break the rule, one a line: "<file> includes <header>", the
    file relative to the top and the header as its #include line names it."""
    allowed = set()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if len(words) != 3 or words[1] != "includes":
                sys.exit(f"{path}:{number}: cannot read '{raw.rstrip()}'")
            allowed.add((words[0], words[2]))
    return allowed


def read_graph(dot_path, outside):
    """Returns (libraries of the project, links among them as (from, to) pairs, the static ones
    among them). Imported libraries (names with "::", files, flags, and those the areas file puts
    outside) are left out."""
    node_re = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"\s*,\s*shape\s*=\s*(\w+)')
    edge_re = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
    names, shapes, edges = {}, {}, set()
    with open(dot_path, encoding="utf-8") as f:
        for line in f:
            m = node_re.match(line)
            if m:
                names[m.group(1)] = m.group(2).split("\\n")[0]
                shapes[m.group(1)] = m.group(3)
                continue
            m = edge_re.match(line)
            if m:
                edges.add((m.group(1), m.group(2)))
    libraries = {
        node for node, name in names.items()
        if shapes[node] in LIBRARY_SHAPES and "::" not in name and "/" not in name and not name.startswith("-")
        and not any(fnmatch.fnmatchcase(name, pattern) for pattern in outside)
    }
    links = {(names[a], names[b]) for a, b in edges if a in libraries and b in libraries and a != b}
    static = {names[n] for n in libraries if shapes[n] == "octagon"}
    return {names[n] for n in libraries}, links, static


def area_of(library, areas):
    """The index of the library's area: an exact name first, then the first pattern that fits."""
    for index, (_, patterns) in enumerate(areas):
        if library in patterns:
            return index
    for index, (_, patterns) in enumerate(areas):
        if any(fnmatch.fnmatchcase(library, p) for p in patterns if any(c in p for c in "*?[")):
            return index
    return None


def cycles(libraries, links):
    """Strongly connected components of more than one library (Tarjan, iterative)."""
    following = {lib: sorted(b for a, b in links if a == lib) for lib in libraries}
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in sorted(libraries):
        if root in index:
            continue
        work = [(root, 0)]
        while work:
            node, position = work.pop()
            if position == 0:
                index[node] = low[node] = counter
                counter += 1
                stack.append(node)
                on_stack.add(node)
            recursed = False
            for i in range(position, len(following[node])):
                nxt = following[node][i]
                if nxt not in index:
                    work.append((node, i + 1))
                    work.append((nxt, 0))
                    recursed = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if recursed:
                continue
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
    return found


def closing_chain(component, links):
    """One cycle through the component's first library, as a list of libraries."""
    members = set(component)
    start = component[0]
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for a, b in sorted(links):
            if a != node or b not in members:
                continue
            if b == start:
                chain = [node]
                while previous[chain[-1]] is not None:
                    chain.append(previous[chain[-1]])
                return list(reversed(chain)) + [start]
            if b not in previous:
                previous[b] = node
                queue.append(b)
    return component


def repeated_libraries(source_dir):
    """Libraries that ask the linker to repeat them, from the project's CMake files."""
    found = {}
    pattern = re.compile(r"set_property\s*\(\s*TARGET\s+(\S+)\s+PROPERTY\s+LINK_INTERFACE_MULTIPLICITY|"
                         r"--start-group|\$<LINK_GROUP:")
    for folder, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d not in ("build",) and not d.startswith("build-")]
        for name in files:
            if name != "CMakeLists.txt" and not name.endswith(".cmake"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if line.lstrip().startswith("#"):
                        continue
                    m = pattern.search(line)
                    if m:
                        found.setdefault(m.group(1) or "(link group)", []).append(
                            f"{os.path.relpath(path, source_dir)}:{number}")
    return found


def library_files(build_dir, libraries):
    """The archive of each library built in the build folder: lib/ first, then anywhere below."""
    found = {}
    preferred = os.path.join(build_dir, "lib")
    for library in libraries:
        path = os.path.join(preferred, f"lib{library}.a")
        if os.path.isfile(path):
            found[library] = path
    missing = set(libraries) - set(found)
    if missing:
        for folder, dirs, files in os.walk(build_dir):
            dirs[:] = [d for d in dirs if d != "CMakeFiles"]
            for name in files:
                if name.startswith("lib") and name.endswith(".a") and name[3:-2] in missing:
                    found[name[3:-2]] = os.path.join(folder, name)
    return found


def archive_symbols(paths):
    """{archive: (defined, undefined)} external symbols of the archives, mangled, from one run of
    nm over all of them. Weak references that may stay unresolved are left out."""
    run = subprocess.run(["nm", "-A", "-P", "-g", "--no-sort", *paths], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"nm failed: {run.stderr.strip()}")
    tables = {path: (set(), set()) for path in paths}
    for line in run.stdout.splitlines():
        # "<archive>[<member>]: <symbol> <kind> [<value> <size>]"
        head, _, rest = line.partition("]: ")
        words = rest.split()
        if len(words) < 2:
            continue
        defined, undefined = tables[head.rpartition("[")[0]]
        name, kind = words[0], words[1]
        if kind == "U":
            undefined.add(name)
        elif kind not in ("w", "v"):
            defined.add(name)
    return tables


def system_symbols():
    """Symbols the C and C++ runtimes export: a library of the project may define some of them
    too (the global allocation operators, the allocator's malloc), which does not make every
    user of them depend on that library."""
    names = set()
    for runtime in ("libstdc++.so.6", "libc.so.6", "libm.so.6", "libgcc_s.so.1"):
        found = subprocess.run(["c++", f"-print-file-name={runtime}"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True).stdout.strip()
        if not os.path.isabs(found) or not os.path.isfile(found):
            continue
        run = subprocess.run(["nm", "-D", "-P", "--defined-only", found], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        for line in run.stdout.splitlines():
            words = line.split()
            if words:
                names.add(words[0].split("@")[0])
    return names


def closure(library, links):
    """The libraries a library links, directly or through others."""
    following = {}
    for a, b in links:
        following.setdefault(a, set()).add(b)
    seen, todo = set(), [library]
    while todo:
        for nxt in following.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    seen.discard(library)
    return seen


def demangle(names):
    if not names:
        return {}
    run = subprocess.run(["c++filt"], input="\n".join(names) + "\n", stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    lines = run.stdout.splitlines()
    return dict(zip(names, lines)) if len(lines) == len(names) else {n: n for n in names}


def check_symbols(build_dir, libraries, links):
    """Each library's undefined symbols that only libraries outside its link closure define, as
    [(library, symbol, [defining libraries])]; also the libraries without an archive."""
    files = library_files(build_dir, libraries)
    by_path = archive_symbols(sorted(files.values())) if files else {}
    tables = {library: by_path[path] for library, path in files.items()}
    where = {}
    for library, (defined, _) in tables.items():
        for name in defined:
            where.setdefault(name, set()).add(library)
    system = system_symbols()
    violations = []
    for library in sorted(tables):
        if FUZZ_ENTRY in tables[library][0]:
            violations.append((library, FUZZ_ENTRY, []))
    for library in sorted(tables):
        defined, undefined = tables[library]
        reach = closure(library, links)
        for name in sorted(undefined - defined):
            owners = where.get(name)
            if not owners or owners & reach or name in system:
                continue
            violations.append((library, name, sorted(owners)))
    return violations, sorted(set(libraries) - set(files))


def read_deps(build_dir):
    """{object file: [files it read]} from ninja's dependency log."""
    run = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"ninja -t deps failed: {run.stderr.strip()}")
    deps, current = {}, None
    for line in run.stdout.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(": #deps", 1)[0]
            deps[current] = []
        elif current is not None:
            # Paths are the compiler's: relative to the build folder or absolute.
            deps[current].append(os.path.normpath(os.path.join(build_dir, line.strip())))
    return deps


def target_of_object(obj):
    """The CMake target an object file belongs to ("<folder>/CMakeFiles/<target>.dir/...")."""
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
    return m.group(1) if m else None


def compile_entries(build_dir):
    """{object file relative to the build folder: (source file, [(kind, include folder)])} from
    the compile database."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = {}
    for entry in entries:
        words = entry.get("arguments") or shlex.split(entry["command"])
        obj, folders, i = None, [], 0
        while i < len(words):
            word = words[i]
            for flag in ("-iquote", "-isystem", "-I"):
                if word == flag and i + 1 < len(words):
                    folders.append((flag, os.path.normpath(os.path.join(entry["directory"], words[i + 1]))))
                    i += 1
                    break
                if word.startswith(flag) and len(word) > len(flag):
                    folders.append((flag, os.path.normpath(os.path.join(entry["directory"], word[len(flag):]))))
                    break
            else:
                if word == "-o" and i + 1 < len(words):
                    obj = words[i + 1]
                    i += 1
            i += 1
        if obj:
            found[os.path.normpath(obj)] = (os.path.normpath(os.path.join(entry["directory"], entry["file"])), folders)
    return found


def unity_members(path):
    """The source files a CMake batch file compiles (itself when it is no batch)."""
    if "/Unity/unity_" not in path:
        return [path]
    with open(path, encoding="utf-8") as f:
        return [os.path.normpath(m.group(1)) for m in map(re.compile(r'^#include "([^"]+)"').match, f) if m]


INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def include_lines(path):
    lines = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_RE.match(line)
                if m:
                    lines.append((number, m.group(1) == '"', m.group(2)))
    except OSError:
        pass
    return lines


def check_includes(top, build_dir, libraries, links, areas, header_owners=()):
    """[(library, file, line, header, header's library, "up" or "unlinked")] for the includes of
    the libraries' own files."""
    top, build_dir = os.path.normpath(os.path.abspath(top)), os.path.normpath(os.path.abspath(build_dir))
    deps = read_deps(build_dir)
    entries = compile_entries(build_dir)

    def in_project(path):
        # The project's files and the headers its build generates; CMake's batch files are
        # the build's, not the project's.
        return (path.startswith(top + os.sep) or path.startswith(build_dir + os.sep)) and \
            os.sep + "CMakeFiles" + os.sep not in path

    # Sources: the library that compiles each.
    source_owner = {}
    for obj in deps:
        target = target_of_object(obj)
        if target not in libraries or obj not in entries:
            continue
        for member in unity_members(entries[obj][0]):
            source_owner.setdefault(member, target)
    folder_counts = {}
    for source, target in source_owner.items():
        folder = os.path.dirname(source)
        while folder.startswith(top + os.sep):
            folder_counts.setdefault(folder, {}).setdefault(target, 0)
            folder_counts[folder][target] += 1
            folder = os.path.dirname(folder)

    stems = {}
    for source, target in source_owner.items():
        stems.setdefault(os.path.splitext(os.path.basename(source))[0], []).append((source, target))
    owners = {}

    def owner_of(path):
        """The library a file belongs to: the one compiling it; the one the areas file gives it
        to; else, from its folder upwards, the first folder holding a library's source of the
        file's name (the library with most of them), holding sources of libraries (the library
        with most of them), or named after a library (a library of headers only)."""
        if path in owners:
            return owners[path]
        found = source_owner.get(path)
        in_source = os.path.join(top, os.path.relpath(path, build_dir)) if path.startswith(build_dir + os.sep) else path
        if found is None:
            relative = os.path.relpath(in_source, top)
            found = next((library for pattern, library in header_owners if fnmatch.fnmatchcase(relative, pattern)), None)
        same_stem = stems.get(os.path.splitext(os.path.basename(in_source))[0], [])
        folder = os.path.dirname(in_source)
        while found is None and folder.startswith(top + os.sep):
            inside = [t for source, t in same_stem if source.startswith(folder + os.sep)]
            if inside:
                found = max(sorted(set(inside)), key=inside.count)
            elif folder in folder_counts:
                counts = folder_counts[folder]
                found = max(sorted(counts), key=lambda t: counts[t])
            elif os.path.basename(folder) in libraries:
                found = os.path.basename(folder)
            folder = os.path.dirname(folder)
        owners[path] = found
        return found

    placed = {library: area_of(library, areas) for library in libraries}
    reach = {library: closure(library, links) for library in libraries}
    seen, faults = set(), []
    for obj, read in sorted(deps.items()):
        if target_of_object(obj) not in libraries or obj not in entries:
            continue
        read_set = set(read)
        folders = entries[obj][1]
        for path in read:
            if not in_project(path):
                continue
            library = owner_of(path)
            if library not in libraries:
                continue
            for number, quoted, name in include_lines(path):
                candidates = [os.path.dirname(path)] if quoted else []
                candidates += [f for kind, f in folders if kind == "-iquote"] if quoted else []
                candidates += [f for kind, f in folders if kind in ("-I", "-isystem")]
                header = next((os.path.normpath(os.path.join(c, name)) for c in candidates
                               if os.path.normpath(os.path.join(c, name)) in read_set), None)
                if header is None or not in_project(header) or (path, number) in seen:
                    continue
                seen.add((path, number))
                other = owner_of(header)
                if other is None or other == library or other not in libraries:
                    continue
                if placed.get(other) is not None and placed.get(library) is not None and placed[other] > placed[library]:
                    kind = "up"
                elif other not in reach[library]:
                    kind = "unlinked"
                else:
                    continue
                faults.append((library, os.path.relpath(path, top) if path.startswith(top) else path, number,
                               name, other, kind))
    return faults


def include_pass(top, build_dir, libraries, links, areas, allowed, allowed_file, header_owners):
    """Fails on an include that breaks the rule and is not on the allowed list, and on a line of
    the list that no include matches any more, so that the list can only shrink."""
    faults = check_includes(top, build_dir, libraries, links, areas, header_owners)
    counts = {"up": 0, "unlinked": 0}
    pairs_left, failed, used = {}, [], set()
    for library, path, number, name, other, kind in faults:
        counts[kind] += 1
        where = "an area above it" if kind == "up" else "a library it does not link"
        text = f"{path}:{number} of {library} includes {name} of {other}, {where}"
        if (path, name) in allowed:
            used.add((path, name))
            pairs_left.setdefault((library, other), []).append(text)
        else:
            failed.append(text)
    listed = os.path.relpath(allowed_file, top)
    for path, name in sorted(allowed - used):
        failed.append(f"{path} no longer includes {name} against the rule: remove its line from {listed}")
    for (a, b), texts in sorted(pairs_left.items()):
        print(f"check-layers: left to do: {len(texts)} includes of {a} reach {b}, for example {texts[0]}")
    for text in failed:
        print(f"check-layers: FAULT: {text}")
    pairs = len({(f[0], f[4]) for f in faults})
    print(f"check-layers: includes of {len(libraries)} libraries checked: {counts['up']} upward, "
          f"{counts['unlinked']} of unlinked libraries, in {pairs} library pairs; {len(used)} still allowed "
          f"by {listed}; {len(failed)} faults")
    return 1 if failed else 0


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--areas", default=os.path.join(top, "scripts", "layers.txt"))
    parser.add_argument("--dot", help="a graph already written by cmake --graphviz")
    parser.add_argument("--keep-dot", help="keep the graph cmake writes in this file (for a later --dot)")
    parser.add_argument("--symbols", action="store_true",
                        help="after the build: check the libraries' undefined symbols against their links")
    parser.add_argument("--source-dir", default=top,
                        help="the source tree the build folder was configured from (this one by default)")
    parser.add_argument("--includes", action="store_true",
                        help="after the build: check the libraries' includes against their areas and links")
    parser.add_argument("--allowed-includes", default=os.path.join(top, "scripts", "layers-includes.txt"),
                        help="the includes still allowed to break the rule, one a line")
    args = parser.parse_args()

    # Only a configured build folder is read: cmake given anything else would configure the
    # project there (an empty name means the current folder, often the source tree).
    if args.dot is None and not os.path.isfile(os.path.join(args.build_dir, "CMakeCache.txt")):
        sys.exit(f"check-layers: {args.build_dir!r} is not a configured build folder (no CMakeCache.txt)")
    areas, outside, allowed, allowed_repeats, header_owners = read_areas(args.areas)
    with tempfile.TemporaryDirectory(prefix="layers-") as scratch:
        dot = args.dot
        if dot is None:
            dot = os.path.join(scratch, "links.dot")
            run = subprocess.run(["cmake", f"--graphviz={dot}", args.build_dir],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0 or not os.path.exists(dot):
                sys.stderr.write(run.stderr)
                sys.exit(f"check-layers: cmake --graphviz over {args.build_dir} failed")
            if args.keep_dot:
                shutil.copyfile(dot, args.keep_dot)
        libraries, links, static = read_graph(dot, outside)
    if not libraries:
        sys.exit("check-layers: the link graph names no library of the project")
    if args.symbols or args.includes:
        failed = 0
        if args.symbols:
            failed |= symbol_pass(args.build_dir, static, links)
        if args.includes:
            failed |= include_pass(args.source_dir, args.build_dir, libraries, links, areas,
                                   read_allowed_includes(args.allowed_includes), args.allowed_includes, header_owners)
        return failed

    faults, left = [], []
    placed = {}
    for library in sorted(libraries):
        area = area_of(library, areas)
        if area is None:
            faults.append(f"{library} is in no area: add it to {os.path.relpath(args.areas, top)}")
        else:
            placed[library] = area

    upward_allowed = set()
    for a, b in sorted(links):
        if a in placed and b in placed and placed[b] > placed[a]:
            text = f"{a} ({areas[placed[a]][0]}) links {b} ({areas[placed[b]][0]}), an area above it"
            if (a, b) in allowed:
                upward_allowed.add((a, b))
                left.append(text)
            else:
                faults.append(text)

    in_cycles = set()
    for component in cycles(libraries, links):
        chain = closing_chain(component, links)
        # Links down never close a cycle alone: the ones to name are those within one area
        # (links up are checked above).
        inner = {(a, b) for a, b in links if a in component and b in component}
        in_cycles |= inner
        new = sorted((a, b) for a, b in inner
                     if (a, b) not in allowed and (a not in placed or b not in placed or placed[a] == placed[b]))
        report = (f"cycle of {len(component)} libraries: {', '.join(component)}\n"
                  f"      for example {' -> '.join(chain)}")
        if new:
            faults.append(report + "\n      links in it not on the list: " +
                          ", ".join(f"{a} -> {b}" for a, b in new))
        else:
            left.append(report)

    for library, places in sorted(repeated_libraries(top).items()):
        text = f"{library} is repeated on the link line ({', '.join(places)})"
        if library in allowed_repeats:
            left.append(text)
        else:
            faults.append(text)

    for a, b in sorted(allowed):
        if (a, b) not in links:
            print(f"check-layers: note: {a} no longer links {b}: remove 'allow {a} -> {b}' from the list")
        elif (a, b) not in upward_allowed and (a, b) not in in_cycles:
            print(f"check-layers: note: {a} -> {b} is in no cycle any more: remove 'allow {a} -> {b}' from the list")

    for text in left:
        print(f"check-layers: left to do: {text}")
    for text in faults:
        print(f"check-layers: FAULT: {text}")
    print(f"check-layers: {len(libraries)} libraries in {len(areas)} areas, {len(links)} links, "
          f"{len(upward_allowed)} upward links still allowed, {len(faults)} faults")
    return 1 if faults else 0


def symbol_pass(build_dir, libraries, links):
    violations, unbuilt = check_symbols(build_dir, libraries, links)
    if unbuilt:
        print(f"check-layers: FAULT: no archive in {build_dir} for {', '.join(unbuilt)}: build first")
    names = demangle(sorted({name for _, name, _ in violations}))
    for library, name, owners in violations:
        if not owners:
            print(f"check-layers: FAULT: {library} defines {name}: a fuzz harness is compiled into the library")
            continue
        print(f"check-layers: FAULT: {library} uses {names.get(name, name)}, defined in "
              f"{', '.join(owners)}, which it does not link")
    print(f"check-layers: symbols of {len(libraries) - len(unbuilt)} libraries checked against their links, "
          f"{len(violations)} faults")
    return 1 if violations or unbuilt else 0


if __name__ == "__main__":
    sys.exit(main())
