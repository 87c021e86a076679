#!/usr/bin/env python3
"""The game's string tables agree: every text id of the English table has a German text, no
id is listed twice in one table (the game would show whichever it meets first), and every
"{n}" placeholder of an English text is also in its German text.

  string_tables.py STRINGDATA-FOLDER
"""
import json
import os
import re
import sys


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
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
