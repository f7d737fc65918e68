#!/usr/bin/env python3
"""Fills the translations lupdate leaves open from the tables of texts.py.

A source text already in a file's language is its own translation; every
other text is looked up in texts.py (EN: Chinese sources in English, ZH:
English sources in Chinese and Chinese sources reworded). A text without a
translation is listed and the script fails."""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import texts  # noqa: E402

HAN = re.compile(r'[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]')


def translation(language, context, source):
    table = texts.ZH if language == 'zh_CN' else texts.EN
    for key in ((context, source), source):
        if key in table:
            return table[key]
    if language == 'zh_CN' and HAN.search(source):
        return source
    if language == 'en' and not HAN.search(source):
        return source
    return None


def fill(path):
    tree = ET.parse(path)
    root = tree.getroot()
    language = root.get('language')
    missing = []
    for context in root.iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            source = message.findtext('source')
            node = message.find('translation')
            if node is None:
                node = ET.SubElement(message, 'translation')
            text = translation(language, name, source)
            if text is None:
                missing.append((name, source))
                node.set('type', 'unfinished')
                continue
            node.attrib.pop('type', None)
            if message.get('numerus') == 'yes':
                # English has a form for one and one for more; Chinese one.
                forms = text if isinstance(text, tuple) else (text,)
                if language != 'en':
                    forms = forms[-1:]
                elif len(forms) == 1:
                    forms = forms * 2
                for child in list(node):
                    node.remove(child)
                node.text = None
                for form in forms:
                    ET.SubElement(node, 'numerusform').text = form
                continue
            node.text = text
    body = ET.tostring(root, encoding='unicode')
    Path(path).write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + '\n',
                          encoding='utf-8')
    return missing


def main():
    failed = False
    for path in sys.argv[1:]:
        for context, source in fill(path):
            failed = True
            print(f'{path}: no translation: [{context}] {source!r}')
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
