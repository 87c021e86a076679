#!/usr/bin/env python3
"""Every game file that the data or the program names is built, and every text id the data or
the program names is in the English string table (the German table's check, string_tables.py,
then asks the same of German).

  published_files.py DATA-SOURCES BUILT-DATA PROGRAM-SOURCES [DESCRIPTIONS...]

DATA-SOURCES is data/ (its JSON below published/ and the list of files the sample data does
not have, checks/absent-files.txt), BUILT-DATA the folder the build writes the game's files to
(the "/" the game mounts), PROGRAM-SOURCES the program's sources (their "/published/..."
literals, tests left out), DESCRIPTIONS the folders of descriptions the data generators write
for sbintool. A path named nowhere but in the list of absent files, or listed there and built
after all, fails too: the list says what is missing now. Every picture a screen layout draws is
a box of one of the UI texture packs (their box lists below published/texturepacks_ui/), else
it draws as a plain square. The locale's promotional pack, whose file name the program builds
from the locale ("upsell_<locale>.m3g"), must be built for every locale code of the program's
table (general/ui/LocaleUtilities.cpp) and hold the page's picture under that locale's name.
"""
import json
import os
import re
import sys

# A whole file name below "/published/" with an extension; prefixes and templates are not files.
PUBLISHED = re.compile(r'^/published/[A-Za-z0-9_./-]+\.[A-Za-z0-9]+$')
LITERAL = re.compile(r'"(/published/[A-Za-z0-9_./-]+\.[A-Za-z0-9]+)"')
TEXT_ID_FIELD = re.compile(r'(StringID|DriverName)$')
# An id-like literal of the program: capitals, digits and underscores with at least one underscore.
ID_LITERAL = re.compile(r'(?:u8|u|L)?"([A-Z][A-Z0-9]*_[A-Z0-9_]*[A-Z0-9])"')
# The first words of the game's text ids. A literal of the program that starts with one of them
# (and names no layout, entity or colour of the layout data) is a text id it looks up; the
# English table adds the first words of its own ids to these.
TEXT_ID_WORDS = {'UI', 'UNIVERSAL', 'DRIVER', 'SPEEDTRAP', 'TIMEATTACK', 'LOADING', 'BTN', 'TEXT',
                 'ACHIEVEMENT', 'TUTORIAL', 'MULTI', 'PU', 'COP', 'RACER', 'EVENT', 'STRING', 'GEN',
                 'ERROR'}
# Literals of the program that begin like a text id and are names of something else.
NOT_TEXT_IDS = {
    # Entities the code hides or finds when a layout has them (the sample layouts do not).
    'BTN_KORV', 'BTN_OFF', 'BTN_ON', 'BTN_PACENET', 'BTN_RING', 'BTN_T', 'BTN_WHITE_GLOW', 'STRING_KORV',
    'STRING_PACENET',
    'UI_BACKGROUND_EVENT', 'UI_BUTTON_BACK_CAR', 'UI_TITLE_FLIPPED',
    # Layouts a screen's name is built from ("UI_EVENT_SELECT_COP" + "_1").
    'UI_EVENT_SELECT_COP', 'UI_EVENT_SELECT_RACER',
    # Achievement and save-game keys.
    'EVENT_APB_ROADRACE', 'EVENT_CRACKDOWN_ELIMINATOR', 'EVENT_INTERCEPTOR', 'EVENT_TIMEATTACK_SPEEDTRAP',
    'EVENT_SELECTED',
    # Pop-up tip names (their texts are the tips' text ids).
    'TUTORIAL_TIER2_UNLOCKED_COP', 'TUTORIAL_TIER3_UNLOCKED_COP', 'TUTORIAL_TIER4_UNLOCKED_COP',
    # The text id the layouts name and the game shows under "<id>_NO_MG".
    'UI_COPANDRACER_COMPLETE',
}
# Folders the game mounts at run time over others: the string-data folder shows the chosen
# language's string tables (general/ui/LocaleUtilities.cpp). A file named below it is looked for
# in the English folder; string_tables.py holds every other language to the English table.
MOUNTS = {'/published/data/stringdata/': '/published/stringdata/ENG_US/'}
# The opponents' cars are named below this folder (the chase modes load "/published/cars/" + name).
CAR_FOLDER = '/published/cars/'
# The promotional page's pictures come from the locale's own pack ("upsell_<locale>.m3g").
PROMOTION = 'upsell/'
PROMOTION_PACK = '/published/texturepacks_ui/upsell_{}.m3g'
LOCALE_CODE = re.compile(r'\{"([a-z]{2})", LocaleUtilities::kLocale[A-Za-z]+\}')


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
        if isinstance(node.get('stringId'), str) and node['stringId']:
            text_ids.setdefault(node['stringId'], set()).add(path)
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


def layout_names(sources):
    """Every name of the layout data but its text ids: layouts, entities, colours, fonts."""
    names = set()

    def visit(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if isinstance(value, str) and key != 'stringId':
                    names.add(value)

    for path in json_files(os.path.join(sources, 'published', 'layoutdata')):
        with open(path, encoding='utf-8') as handle:
            walk_json(json.load(handle), visit)
    return names


def text_ids_in_code(folder, english, not_ids, text_ids):
    """The text ids the program's own literals name (tests, benchmarks and fuzzers left out)."""
    words = TEXT_ID_WORDS | {text_id.split('_')[0] for text_id in english if '_' in text_id}
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d not in ('tests', 'bench', 'fuzz'))
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(root, name)
            with open(path, encoding='utf-8', errors='replace') as handle:
                for match in ID_LITERAL.finditer(handle.read()):
                    literal = match.group(1)
                    if literal.split('_')[0] in words and literal not in not_ids:
                        text_ids.setdefault(literal, set()).add(path)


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


def built_path(built, path):
    """Where the build writes the file the game reads at path, mounted folders followed."""
    for mount, folder in MOUNTS.items():
        if path.startswith(mount):
            path = folder + path[len(mount):]
    return os.path.join(built, path.lstrip('/'))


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
        exists = os.path.isfile(built_path(built, path))
        if not exists and path not in listed:
            named_by = ', '.join(sorted(os.path.relpath(p) for p in found[path]))
            failures.append(f'{path} is not built (named by {named_by})')
    for path in sorted(listed):
        if os.path.isfile(built_path(built, path)):
            failures.append(f'{path} is built now: take it off checks/absent-files.txt')
        elif path not in found:
            failures.append(f'{path} is named nowhere: take it off checks/absent-files.txt')
    with open(os.path.join(program, 'general', 'ui', 'LocaleUtilities.cpp'), encoding='utf-8') as handle:
        locales = LOCALE_CODE.findall(handle.read())
    if not locales:
        failures.append('no locale codes found in the program (general/ui/LocaleUtilities.cpp)')
    for locale in locales:
        pack = os.path.join(built, PROMOTION_PACK.format(locale).lstrip('/'))
        picture = f'{PROMOTION}upsell_{locale}.png'.encode()
        if not os.path.isfile(pack):
            failures.append(f'{PROMOTION_PACK.format(locale)} is not built (the promotional page asks for it)')
        else:
            with open(pack, 'rb') as handle:
                if picture not in handle.read():
                    failures.append(f'{PROMOTION_PACK.format(locale)} has no picture {picture.decode()}')
    for image, paths in sorted(pictures_without_box(sources).items()):
        named_by = ', '.join(sorted(os.path.relpath(p) for p in paths))
        failures.append(f'picture {image} is in no UI texture pack (named by {named_by})')
    english = english_ids(sources)
    text_ids_in_code(program, english, layout_names(sources) | NOT_TEXT_IDS, text_ids)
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
