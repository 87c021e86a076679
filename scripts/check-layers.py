#!/usr/bin/env python3
"""Checks that the project's libraries form layers.

Usage: scripts/check-layers.py BUILD_DIR [--areas FILE] [--dot FILE]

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
"""

import argparse
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "hexagon", "pentagon"}


def read_areas(path):
    """Returns (areas, libraries outside the project, allowed links, allowed repeats); areas as
    [(name, [names and patterns])]."""
    areas, outside, allowed, repeats = [], [], set(), set()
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
            elif words[0] == "+" and areas:
                areas[-1][1].extend(words[1:])
            else:
                sys.exit(f"{path}:{number}: cannot read '{raw.rstrip()}'")
    return areas, outside, allowed, repeats


def read_graph(dot_path, outside):
    """Returns (libraries of the project, links among them as (from, to) pairs). Imported
    libraries (names with "::", files, flags, and those the areas file puts outside) are left out."""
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
    return {names[n] for n in libraries}, links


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


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--areas", default=os.path.join(top, "scripts", "layers.txt"))
    parser.add_argument("--dot", help="a graph already written by cmake --graphviz")
    args = parser.parse_args()

    # Only a configured build folder is read: cmake given anything else would configure the
    # project there (an empty name means the current folder, often the source tree).
    if args.dot is None and not os.path.isfile(os.path.join(args.build_dir, "CMakeCache.txt")):
        sys.exit(f"check-layers: {args.build_dir!r} is not a configured build folder (no CMakeCache.txt)")
    areas, outside, allowed, allowed_repeats = read_areas(args.areas)
    with tempfile.TemporaryDirectory(prefix="layers-") as scratch:
        dot = args.dot
        if dot is None:
            dot = os.path.join(scratch, "links.dot")
            run = subprocess.run(["cmake", f"--graphviz={dot}", args.build_dir],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0 or not os.path.exists(dot):
                sys.stderr.write(run.stderr)
                sys.exit(f"check-layers: cmake --graphviz over {args.build_dir} failed")
        libraries, links = read_graph(dot, outside)
    if not libraries:
        sys.exit("check-layers: the link graph names no library of the project")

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


if __name__ == "__main__":
    sys.exit(main())
