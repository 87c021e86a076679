#!/usr/bin/env python3
"""Every game file that the data or the program names is built, and every text id the data
names is in the English string table.

  published_files.py DATA-SOURCES BUILT-DATA PROGRAM-SOURCES [DESCRIPTIONS...]

DATA-SOURCES is data/ (its JSON below published/ and the list of files the sample data does
not have, checks/absent-files.txt), BUILT-DATA the folder the build writes the game's files to
(the "/" the game mounts), PROGRAM-SOURCES the program's sources (their "/published/..."
literals, tests left out), DESCRIPTIONS the folders of descriptions the data generators write
for sbintool. A path named nowhere but in the list of absent files, or listed there and built
after all, fails too: the list says what is missing now. Every picture a screen layout draws is
a box of one of the UI texture packs (their box lists below published/texturepacks_ui/), else
it draws as a plain square; the locale's promotional pack, whose file name the program builds
from the locale, is the one pack not authored here.
"""
import json
import os
import re
import sys

# A whole file name below "/published/" with an extension; prefixes and templates are not files.
PUBLISHED = re.compile(r'^/published/[A-Za-z0-9_./-]+\.[A-Za-z0-9]+$')
LITERAL = re.compile(r'"(/published/[A-Za-z0-9_./-]+\.[A-Za-z0-9]+)"')
TEXT_ID_FIELD = re.compile(r'StringID$')
# The opponents' cars are named below this folder (the chase modes load "/published/cars/" + name).
CAR_FOLDER = '/published/cars/'
# The promotional page's pictures come from the locale's own pack ("upsell_<locale>.m3g").
PROMOTION = 'upsell/'


def walk_json(node, visit):
    if isinstance(node, dict):
        visit(node)
        for value in node.values():
            walk_json(value, visit)
    elif isinstance(node, list):
        for value in node:
            walk_json(value, visit)
    elif isinstance(node, str):
        visit(node)


def json_files(folder, skip=()):
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d not in skip)
        for name in sorted(files):
            if name.endswith('.json'):
                yield os.path.join(root, name)


def references_in_json(path, found, text_ids):
    with open(path, encoding='utf-8') as handle:
        document = json.load(handle)

    def visit(node):
        if isinstance(node, str):
            if PUBLISHED.match(node):
                found.setdefault(node, set()).add(path)
            return
        name, value = node.get('name'), node.get('value')
        if not isinstance(name, str) or not isinstance(value, str) or not value:
            return
        if name == 'PrefabName' and value.endswith('.prefabs.sb'):
            found.setdefault(CAR_FOLDER + value, set()).add(path)
        if TEXT_ID_FIELD.search(name):
            text_ids.setdefault(value, set()).add(path)

    walk_json(document, visit)


def references_in_code(folder, found):
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d != 'tests')
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(root, name)
            with open(path, encoding='utf-8', errors='replace') as handle:
                for match in LITERAL.finditer(handle.read()):
                    found.setdefault(match.group(1), set()).add(path)


def english_ids(sources):
    ids = set()

    def visit(node):
        if isinstance(node, dict) and 'stringid' in node:
            ids.add(node['stringid'])

    folder = os.path.join(sources, 'published', 'stringdata', 'ENG_US')
    for path in json_files(folder):
        with open(path, encoding='utf-8') as handle:
            walk_json(json.load(handle), visit)
    return ids


def pictures_without_box(sources):
    """The layouts' pictures that no UI texture pack has, each with the layout files naming it."""
    boxes = set()
    for path in json_files(os.path.join(sources, 'published', 'texturepacks_ui')):
        with open(path, encoding='utf-8') as handle:
            boxes.update(box['name'] for box in json.load(handle).get('boxes', []))
    missing = {}

    for path in json_files(os.path.join(sources, 'published', 'layoutdata')):
        with open(path, encoding='utf-8') as handle:
            document = json.load(handle)

        def visit(node):
            if isinstance(node, dict) and isinstance(node.get('image'), str):
                image = node['image']
                if image not in boxes and not image.startswith(PROMOTION):
                    missing.setdefault(image, set()).add(path)

        walk_json(document, visit)
    return missing


def read_absent_files(path):
    """The paths of the list of absent files, each with the reason it gives."""
    listed = {}
    with open(path, encoding='utf-8') as handle:
        for line in handle:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            path, _, why = line.partition(' ')
            listed[path] = why.strip()
    return listed


def main(sources, built, program, descriptions):
    found = {}
    text_ids = {}
    for path in json_files(os.path.join(sources, 'published'), skip=('stringdata',)):
        references_in_json(path, found, text_ids)
    for folder in descriptions:
        for path in json_files(folder):
            references_in_json(path, found, text_ids)
    references_in_code(program, found)
    listed = read_absent_files(os.path.join(sources, 'checks', 'absent-files.txt'))

    failures = []
    for path in sorted(found):
        built_file = os.path.join(built, path.lstrip('/'))
        exists = os.path.isfile(built_file)
        if not exists and path not in listed:
            named_by = ', '.join(sorted(os.path.relpath(p) for p in found[path]))
            failures.append(f'{path} is not built (named by {named_by})')
    for path in sorted(listed):
        if os.path.isfile(os.path.join(built, path.lstrip('/'))):
            failures.append(f'{path} is built now: take it off checks/absent-files.txt')
        elif path not in found:
            failures.append(f'{path} is named nowhere: take it off checks/absent-files.txt')
    for image, paths in sorted(pictures_without_box(sources).items()):
        named_by = ', '.join(sorted(os.path.relpath(p) for p in paths))
        failures.append(f'picture {image} is in no UI texture pack (named by {named_by})')
    english = english_ids(sources)
    for text_id in sorted(text_ids):
        if text_id not in english:
            named_by = ', '.join(sorted(os.path.relpath(p) for p in text_ids[text_id]))
            failures.append(f'text id {text_id} is not in the English table (named by {named_by})')

    for failure in failures:
        print(failure)
    print(f'{len(found)} file names, {len(listed)} of them known to be absent; {len(text_ids)} text ids; '
          f'{len(failures)} problems')
    return 1 if failures else 0


if __name__ == '__main__':
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))
