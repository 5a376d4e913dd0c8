#!/usr/bin/env python3
"""Prints a file's outline as qpdf reads it, one line per item in depth-first
order: depth, the item's object number, its title, its destination page
(counted from 1, 0 when qpdf finds none) and whether it is open.

    outline_items.py [--password=P] file.pdf
"""

import json
import subprocess
import sys

from oracle_args import password_and_path


def main():
    password, path = password_and_path(sys.argv[1:])
    run = subprocess.run(['qpdf', '--password=' + password, '--json=2', '--json-key=outlines', path],
                         capture_output=True, text=True, check=False)
    try:
        items = json.loads(run.stdout)['outlines']
    except (ValueError, KeyError):
        sys.exit(2)
    out = []

    def walk(item, depth):
        out.append('%d\t%s\t%s\t%d\t%d' % (depth, item['object'].split()[0], item['title'],
                                         item.get('destpageposfrom1') or 0, 1 if item['open'] else 0))
        for kid in item['kids']:
            walk(kid, depth + 1)

    for item in items:
        walk(item, 0)
    sys.stdout.write(''.join(line + '\n' for line in out))


if __name__ == '__main__':
    main()
