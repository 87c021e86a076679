#!/usr/bin/env python3
"""The game's string tables agree: every text id of the English table has a German text, no
id is listed twice in one table (the game would show whichever it meets first), every
"{n}" placeholder of an English text is also in its German text, and no German text is still
the English one (a player would read it in English), unless it is a word both languages share.

  string_tables.py STRINGDATA-FOLDER
"""
import json
import os
import re
import sys


# Rows whose text is rightly the same as the English one, by language. A text without letters
# (a format such as "{0:n}", a number) is the same everywhere and needs no entry.
SAME_AS_ENGLISH = {
    'GER_DE': {
        # Names of our own: the game, its car models, and the event kinds the game keeps as names.
        'UI_ABOUTTEXT_1', 'Velmor', 'Arkon', 'Patrol S', 'Interceptor GT', 'Street 2', 'Vanta RS',
        'UI_QUORVANE', 'UI_ELIMINATOR',
        # The language menu names each language in that language.
        'UI_ENGLISH', 'UI_FRENCH', 'UI_GERMAN', 'UI_ITALIAN', 'UI_SPANISH', 'UI_JAPANESE',
        'UI_CHINESE', 'UI_KOREAN',
        # Units and their abbreviations.
        'UNIVERSAL_SPEEDOMETER_METRIC', 'UNIVERSAL_SPEEDOMETER_IMPERIAL', 'UI_KPH', 'UI_MPH',
        'UI_KILOMETRE', 'UI_MILE',
        # Words German uses as they are ("OK", "Position", "Tutorial", "Version {0}", "Handling",
        # "Lobby", "Status", "Events", "Event", "Overdrive!", "Blockade").
        'BTN_OK', 'RACE_POSITION', 'UI_TUTORIAL', 'UI_ABOUTTEXT_3', 'UI_HANDLING', 'MULTI_LOBBY',
        'MULTI_STATUS', 'UI_EVENTS', 'UI_EVENT_TYPE', 'PU_PLAYER_ACTIVATED_OVERDRIVE',
        'ACHIEVEMENT_COP_BLOCKADE',
        # The opponents' names.
        'DRIVER_NAME_01', 'DRIVER_NAME_02', 'DRIVER_NAME_03', 'DRIVER_NAME_04',
        'AI_RACER_01', 'AI_RACER_02', 'AI_RACER_03', 'AI_RACER_04',
    },
}


def pairs(path):
    found = []

    def walk(node):
        if isinstance(node, dict):
            if 'stringid' in node:
                found.append((node['stringid'], node.get('string', '')))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    with open(path, encoding='utf-8') as handle:
        walk(json.load(handle))
    return found


def placeholders(text):
    return sorted(set(re.findall(r'\{(\d+)[^}]*\}', text)))


def has_letters(text):
    return any(c.isalpha() for c in re.sub(r'\{[^}]*\}', '', text))


def main(folder):
    failures = []
    english_folder = os.path.join(folder, 'ENG_US')
    for name in sorted(os.listdir(english_folder)):
        if not name.endswith('.json'):
            continue
        tables = {}
        for language in sorted(os.listdir(folder)):
            path = os.path.join(folder, language, name)
            if not os.path.exists(path):
                failures.append(f'{language}: {name} is missing')
                continue
            listed = pairs(path)
            seen = set()
            for text_id, _ in listed:
                if text_id in seen:
                    failures.append(f'{language}/{name}: "{text_id}" is listed twice')
                seen.add(text_id)
            tables[language] = dict(reversed(listed))
        english = tables.get('ENG_US', {})
        for language, table in tables.items():
            if language == 'ENG_US':
                continue
            for text_id, text in english.items():
                if text_id not in table:
                    failures.append(f'{language}/{name}: "{text_id}" has no text')
                elif placeholders(text) != placeholders(table[text_id]):
                    failures.append(f'{language}/{name}: "{text_id}" does not use the placeholders of its English text')
                elif (table[text_id] == text and has_letters(text)
                      and text_id not in SAME_AS_ENGLISH.get(language, set())):
                    failures.append(f'{language}/{name}: "{text_id}" is still the English text "{text}"')
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
