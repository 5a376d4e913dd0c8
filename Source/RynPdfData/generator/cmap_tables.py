#!/usr/bin/env python3
"""Writes the predefined CMaps of PDF as constant C++ tables.

Reads Adobe's published CMap files (one folder per character collection,
Adobe-Japan1, Adobe-GB1, Adobe-CNS1, Adobe-Korea1) and writes, into the
output folder, one source file of code ranges per collection and one file
with the entry and record tables. Nothing is read at run time.

The published folder holds the newest version of each CMap, while an entry
names the supplement of its version group; an entry keeps the mappings
whose CIDs exist in that supplement, that is the CIDs up to the last one of
the collection's file Adobe-<Ordering>-<Supplement>.

Any line this script cannot read, and any file whose name, writing mode,
character collection or parent differs from its entry, stops the build with
the file and line.

Usage: cmap_tables.py <cmap folder> <output folder>
"""

import os
import re
import sys

# The entries, in handle order: (version group, name, ordering, supplement,
# writing mode, parent name or None). A parent is the entry of that name in
# the same group or, failing that, in the nearest older group.
ENTRIES = [
    (1, "83pv-RKSJ-H", "Japan1", 1, 0, None),
    (1, "90ms-RKSJ-H", "Japan1", 2, 0, None),
    (1, "90ms-RKSJ-V", "Japan1", 2, 1, "90ms-RKSJ-H"),
    (1, "90msp-RKSJ-H", "Japan1", 2, 0, None),
    (1, "90msp-RKSJ-V", "Japan1", 2, 1, "90msp-RKSJ-H"),
    (1, "90pv-RKSJ-H", "Japan1", 1, 0, None),
    (1, "Add-RKSJ-H", "Japan1", 1, 0, None),
    (1, "Add-RKSJ-V", "Japan1", 1, 1, "Add-RKSJ-H"),
    (1, "B5pc-H", "CNS1", 0, 0, None),
    (1, "B5pc-V", "CNS1", 0, 1, "B5pc-H"),
    (1, "CNS-EUC-H", "CNS1", 0, 0, None),
    (1, "CNS-EUC-V", "CNS1", 0, 1, None),
    (1, "ETen-B5-H", "CNS1", 0, 0, None),
    (1, "ETen-B5-V", "CNS1", 0, 1, "ETen-B5-H"),
    (1, "ETenms-B5-H", "CNS1", 0, 0, "ETen-B5-H"),
    (1, "ETenms-B5-V", "CNS1", 0, 1, "ETenms-B5-H"),
    (1, "EUC-H", "Japan1", 1, 0, None),
    (1, "EUC-V", "Japan1", 0, 1, "EUC-H"),
    (1, "Ext-RKSJ-H", "Japan1", 2, 0, None),
    (1, "Ext-RKSJ-V", "Japan1", 0, 1, "Ext-RKSJ-H"),
    (1, "GB-EUC-H", "GB1", 0, 0, None),
    (1, "GB-EUC-V", "GB1", 0, 1, "GB-EUC-H"),
    (1, "GBK-EUC-H", "GB1", 2, 0, None),
    (1, "GBK-EUC-V", "GB1", 1, 1, "GBK-EUC-H"),
    (1, "GBpc-EUC-H", "GB1", 0, 0, None),
    (1, "GBpc-EUC-V", "GB1", 0, 1, "GBpc-EUC-H"),
    (1, "GBT-EUC-H", "GB1", 1, 0, None),
    (1, "GBT-EUC-V", "GB1", 1, 1, "GBT-EUC-H"),
    (1, "H", "Japan1", 1, 0, None),
    (1, "Identity-H", "Identity", 0, 0, None),
    (1, "Identity-V", "Identity", 0, 1, None),
    (1, "KSC-EUC-H", "Korea1", 0, 0, None),
    (1, "KSC-EUC-V", "Korea1", 0, 1, "KSC-EUC-H"),
    (1, "KSCms-UHC-H", "Korea1", 1, 0, None),
    (1, "KSCms-UHC-HW-H", "Korea1", 1, 0, None),
    (1, "KSCms-UHC-HW-V", "Korea1", 1, 1, "KSCms-UHC-HW-H"),
    (1, "KSCms-UHC-V", "Korea1", 1, 1, "KSCms-UHC-H"),
    (1, "KSCpc-EUC-H", "Korea1", 0, 0, None),
    (1, "UniCNS-UCS2-H", "CNS1", 0, 0, None),
    (1, "UniCNS-UCS2-V", "CNS1", 0, 1, "UniCNS-UCS2-H"),
    (1, "UniGB-UCS2-H", "GB1", 2, 0, None),
    (1, "UniGB-UCS2-V", "GB1", 1, 1, "UniGB-UCS2-H"),
    (1, "UniJIS-UCS2-H", "Japan1", 2, 0, None),
    (1, "UniJIS-UCS2-HW-H", "Japan1", 2, 0, "UniJIS-UCS2-H"),
    (1, "UniJIS-UCS2-HW-V", "Japan1", 2, 1, "UniJIS-UCS2-H"),
    (1, "UniJIS-UCS2-V", "Japan1", 2, 1, "UniJIS-UCS2-H"),
    (1, "UniKS-UCS2-H", "Korea1", 1, 0, None),
    (1, "UniKS-UCS2-V", "Korea1", 1, 1, "UniKS-UCS2-H"),
    (1, "V", "Japan1", 0, 1, "H"),
    (2, "ETHK-B5-H", "CNS1", 3, 0, None),
    (2, "ETHK-B5-V", "CNS1", 0, 1, "ETHK-B5-H"),
    (2, "GBK2K-H", "GB1", 4, 0, None),
    (2, "GBK2K-V", "GB1", 4, 1, "GBK2K-H"),
    (2, "GBKp-EUC-H", "GB1", 2, 0, None),
    (2, "GBKp-EUC-V", "GB1", 1, 1, "GBKp-EUC-H"),
    (2, "HKdla-B5-H", "CNS1", 1, 0, None),
    (2, "HKdla-B5-V", "CNS1", 0, 1, "HKdla-B5-H"),
    (2, "HKdlb-B5-H", "CNS1", 1, 0, None),
    (2, "HKdlb-B5-V", "CNS1", 0, 1, "HKdlb-B5-H"),
    (2, "HKgccs-B5-H", "CNS1", 1, 0, None),
    (2, "HKgccs-B5-V", "CNS1", 0, 1, "HKgccs-B5-H"),
    (2, "HKm314-B5-H", "CNS1", 1, 0, None),
    (2, "HKm314-B5-V", "CNS1", 0, 1, "HKm314-B5-H"),
    (2, "HKm471-B5-H", "CNS1", 1, 0, None),
    (2, "HKm471-B5-V", "CNS1", 0, 1, "HKm471-B5-H"),
    (2, "HKscs-B5-H", "CNS1", 3, 0, None),
    (2, "HKscs-B5-V", "CNS1", 0, 1, "HKscs-B5-H"),
    (2, "UniCNS-UCS2-H", "CNS1", 3, 0, None),
    (2, "UniCNS-UCS2-V", "CNS1", 0, 1, "UniCNS-UCS2-H"),
    (2, "UniGB-UCS2-H", "GB1", 4, 0, None),
    (2, "UniGB-UCS2-V", "GB1", 1, 1, "UniGB-UCS2-H"),
    (2, "UniJIS-UCS2-H", "Japan1", 4, 0, None),
    (2, "UniJIS-UCS2-HW-H", "Japan1", 2, 0, "UniJIS-UCS2-H"),
    (2, "UniJIS-UCS2-HW-V", "Japan1", 4, 1, "UniJIS-UCS2-H"),
    (2, "UniJIS-UCS2-V", "Japan1", 4, 1, "UniJIS-UCS2-H"),
    (2, "UniKS-UCS2-H", "Korea1", 1, 0, None),
    (2, "UniKS-UCS2-V", "Korea1", 1, 1, "UniKS-UCS2-H"),
    (4, "ETHK-B5-H", "CNS1", 4, 0, None),
    (4, "ETHK-B5-V", "CNS1", 4, 1, "ETHK-B5-H"),
    (4, "EUC-V", "Japan1", 1, 1, "EUC-H"),
    (4, "Ext-RKSJ-V", "Japan1", 2, 1, "Ext-RKSJ-H"),
    (4, "GB-EUC-V", "GB1", 0, 1, "GB-EUC-H"),
    (4, "GBKp-EUC-V", "GB1", 2, 1, "GBKp-EUC-H"),
    (4, "HKdla-B5-V", "CNS1", 1, 1, "HKdla-B5-H"),
    (4, "HKdlb-B5-V", "CNS1", 1, 1, "HKdlb-B5-H"),
    (4, "HKgccs-B5-V", "CNS1", 1, 1, "HKgccs-B5-H"),
    (4, "HKm314-B5-V", "CNS1", 1, 1, "HKm314-B5-H"),
    (4, "HKm471-B5-V", "CNS1", 1, 1, "HKm471-B5-H"),
    (4, "HKscs-B5-H", "CNS1", 4, 0, None),
    (4, "HKscs-B5-V", "CNS1", 4, 1, "HKscs-B5-H"),
    (4, "UniCNS-UCS2-V", "CNS1", 3, 1, "UniCNS-UCS2-H"),
    (4, "UniCNS-UTF16-H", "CNS1", 4, 0, None),
    (4, "UniCNS-UTF16-V", "CNS1", 4, 1, "UniCNS-UTF16-H"),
    (4, "UniGB-UCS2-V", "GB1", 4, 1, "UniGB-UCS2-H"),
    (4, "UniGB-UTF16-H", "GB1", 4, 0, None),
    (4, "UniGB-UTF16-V", "GB1", 4, 1, "UniGB-UTF16-H"),
    (4, "UniJIS-UCS2-H", "Japan1", 4, 0, None),
    (4, "UniJIS-UCS2-HW-H", "Japan1", 4, 0, "UniJIS-UCS2-H"),
    (4, "UniJIS-UCS2-HW-V", "Japan1", 4, 1, "UniJIS-UCS2-H"),
    (4, "UniJIS-UCS2-V", "Japan1", 4, 1, "UniJIS-UCS2-H"),
    (4, "UniJIS-UTF16-H", "Japan1", 5, 0, None),
    (4, "UniJIS-UTF16-V", "Japan1", 5, 1, "UniJIS-UTF16-H"),
    (4, "UniKS-UTF16-H", "Korea1", 1, 0, None),
    (4, "UniKS-UTF16-V", "Korea1", 1, 1, "UniKS-UTF16-H"),
    (4, "V", "Japan1", 1, 1, "H"),
    (8, "UniCNS-UTF16-H", "CNS1", 4, 0, None),
    (8, "UniCNS-UTF16-V", "CNS1", 4, 1, "UniCNS-UTF16-H"),
    (8, "UniGB-UTF16-H", "GB1", 4, 0, None),
    (8, "UniGB-UTF16-V", "GB1", 4, 1, "UniGB-UTF16-H"),
    (8, "UniJIS-UTF16-H", "Japan1", 6, 0, None),
    (8, "UniJIS-UTF16-V", "Japan1", 6, 1, "UniJIS-UTF16-H"),
    (16, "ETHK-B5-H", "CNS1", 5, 0, None),
    (16, "ETHK-B5-V", "CNS1", 5, 1, "ETHK-B5-H"),
    (16, "GBK2K-H", "GB1", 5, 0, None),
    (16, "GBK2K-V", "GB1", 5, 1, "GBK2K-H"),
    (16, "HKscs-B5-H", "CNS1", 5, 0, None),
    (16, "HKscs-B5-V", "CNS1", 5, 1, "HKscs-B5-H"),
    (16, "UniCNS-UTF16-H", "CNS1", 5, 0, None),
    (16, "UniCNS-UTF16-V", "CNS1", 5, 1, "UniCNS-UTF16-H"),
    (16, "UniCNS-UTF32-H", "CNS1", 5, 0, None),
    (16, "UniCNS-UTF32-V", "CNS1", 5, 1, "UniCNS-UTF32-H"),
    (16, "UniCNS-UTF8-H", "CNS1", 5, 0, None),
    (16, "UniCNS-UTF8-V", "CNS1", 5, 1, "UniCNS-UTF8-H"),
    (16, "UniGB-UTF16-H", "GB1", 4, 0, None),
    (16, "UniGB-UTF16-V", "GB1", 5, 1, "UniGB-UTF16-H"),
    (16, "UniGB-UTF32-H", "GB1", 5, 0, None),
    (16, "UniGB-UTF32-V", "GB1", 5, 1, "UniGB-UTF32-H"),
    (16, "UniGB-UTF8-H", "GB1", 4, 0, None),
    (16, "UniGB-UTF8-V", "GB1", 5, 1, "UniGB-UTF8-H"),
    (16, "UniJIS-UTF16-H", "Japan1", 6, 0, None),
    (16, "UniJIS-UTF16-V", "Japan1", 6, 1, "UniJIS-UTF16-H"),
    (16, "UniKS-UTF16-H", "Korea1", 1, 0, None),
    (16, "UniKS-UTF16-V", "Korea1", 1, 1, "UniKS-UTF16-H"),
]

ORDERINGS = ["Japan1", "GB1", "CNS1", "Korea1"]
IDENTITY_RANGE = (0x0000, 0xFFFF, 0)
MAX_NAME = 31
MAX_CID = 65535


class CmapError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


class CmapFile:
    """What the generator takes from one published CMap file."""

    def __init__(self):
        self.name = None
        self.wmode = 0
        self.registry = None
        self.ordering = None
        self.usecmap = None
        self.lines = {}  # the line of each of the fields above
        # (low, high, cid, line) in file order; a notdefrange gives one
        # single-code range per code.
        self.ranges = []


HEX = r"<([0-9A-Fa-f]+)>"
RANGE_LINE = re.compile(rf"^{HEX}\s*{HEX}\s*(\d+)$")
CHAR_LINE = re.compile(rf"^{HEX}\s*(\d+)$")
SPACE_LINE = re.compile(rf"^{HEX}\s*{HEX}$")
BEGIN = re.compile(r"^(\d+)\s+begin(cidrange|cidchar|notdefrange|codespacerange)$")
DICT_ENTRIES = [
    ("name", re.compile(r"^/CMapName\s*/(\S+)\s+def$")),
    ("wmode", re.compile(r"^/WMode\s+(\d+)\s+def$")),
    ("registry", re.compile(r"^/Registry\s*\(([^)]*)\)\s*def$")),
    ("ordering", re.compile(r"^/Ordering\s*\(([^)]*)\)\s*def$")),
    ("usecmap", re.compile(r"^/(\S+)\s+usecmap$")),
]
# Operators of a block that this generator must understand to read the
# mappings right; met outside their block they are a line it cannot read.
BLOCK_WORDS = re.compile(r"\b(begin|end)(cidrange|cidchar|notdefrange|bfrange|bfchar)\b")


def code_of(path, number, text):
    if len(text) % 2 or len(text) > 8:
        raise CmapError(path, number, f"code <{text}> is not of one to four bytes")
    return int(text, 16), len(text) // 2


def read_cmap(path):
    cmap = CmapFile()
    block = None
    expected = 0
    seen = 0
    with open(path, encoding="latin-1") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("%"):
                continue
            if block:
                if line == "end" + block:
                    if seen != expected:
                        raise CmapError(path, number,
                                        f"{block} block holds {seen} lines, announced {expected}")
                    block = None
                    continue
                seen += 1
                if block == "codespacerange":
                    m = SPACE_LINE.match(line)
                    if not m:
                        raise CmapError(path, number, f"cannot read code space line '{line}'")
                    continue
                if block == "cidchar":
                    m = CHAR_LINE.match(line)
                    if not m:
                        raise CmapError(path, number, f"cannot read cidchar line '{line}'")
                    code, _ = code_of(path, number, m.group(1))
                    cmap.ranges.append((code, code, int(m.group(2)), number))
                    continue
                m = RANGE_LINE.match(line)
                if not m:
                    raise CmapError(path, number, f"cannot read {block} line '{line}'")
                low, low_size = code_of(path, number, m.group(1))
                high, high_size = code_of(path, number, m.group(2))
                cid = int(m.group(3))
                if low_size != high_size or low > high:
                    raise CmapError(path, number, f"range <{m.group(1)}> <{m.group(2)}> is empty "
                                    "or its ends differ in length")
                if block == "cidrange":
                    cmap.ranges.append((low, high, cid, number))
                else:
                    for code in range(low, high + 1):
                        cmap.ranges.append((code, code, cid, number))
                continue
            m = BEGIN.match(line)
            if m:
                block = m.group(2)
                expected = int(m.group(1))
                seen = 0
                continue
            if BLOCK_WORDS.search(line):
                raise CmapError(path, number, f"cannot read '{line}'")
            for field, pattern in DICT_ENTRIES:
                m = pattern.match(line)
                if m:
                    value = m.group(1)
                    setattr(cmap, field, int(value) if field == "wmode" else value)
                    cmap.lines[field] = number
                    break
    if block:
        raise CmapError(path, number, f"file ends inside a {block} block")
    return cmap


def last_cid(folder, ordering, supplement, known={}):
    if (ordering, supplement) in known:
        return known[(ordering, supplement)]
    path = os.path.join(folder, f"Adobe-{ordering}", f"Adobe-{ordering}-{supplement}")
    collection = read_cmap(path)
    if not collection.ranges:
        raise CmapError(path, 1, "the collection file maps no CID")
    known[(ordering, supplement)] = max(cid + (high - low) for low, high, cid, _ in collection.ranges)
    return known[(ordering, supplement)]


def entry_ranges(path, cmap, max_cid):
    """The file's ranges whose CIDs lie in the supplement, sorted, checked
    and with ranges that continue each other joined."""
    kept = []
    for low, high, cid, number in cmap.ranges:
        if cid > max_cid:
            continue
        if cid + (high - low) > max_cid:
            high = low + (max_cid - cid)
        kept.append((low, high, cid, number))
    kept.sort()
    joined = []
    for low, high, cid, number in kept:
        if joined:
            plow, phigh, pcid, pnumber = joined[-1]
            if low <= phigh:
                raise CmapError(path, number, f"code {low:#x} is mapped twice (also on line {pnumber})")
            if low == phigh + 1 and cid == pcid + (phigh - plow) + 1:
                joined[-1] = (plow, high, pcid, pnumber)
                continue
        joined.append((low, high, cid, number))
    if not joined:
        raise CmapError(path, 1, "no mapping lies in the entry's supplement")
    if any(cid + (high - low) > MAX_CID for low, high, cid, _ in joined):
        raise CmapError(path, 1, f"a CID above {MAX_CID}")
    return [(low, high, cid) for low, high, cid, _ in joined]


def build(folder):
    handles = {}
    parents = []
    for handle, (group, name, ordering, supplement, wmode, parent) in enumerate(ENTRIES):
        if len(name) > MAX_NAME:
            sys.exit(f"cmap_tables.py: entry {handle}: name '{name}' is too long")
        if parent is None:
            parents.append(0)
        else:
            older = [h for (n, g), h in handles.items() if n == parent and g <= group]
            if not older:
                sys.exit(f"cmap_tables.py: entry {handle}: no entry '{parent}' before it")
            parents.append(max(older, key=lambda h: ENTRIES[h][0]))
        handles[(name, group)] = handle

    cache = {}
    lists = {}
    shared = {}
    for handle, (group, name, ordering, supplement, wmode, parent) in enumerate(ENTRIES):
        if ordering == "Identity":
            lists[handle] = ("Identity", [IDENTITY_RANGE])
            continue
        path = os.path.join(folder, f"Adobe-{ordering}", name)
        if path not in cache:
            cache[path] = read_cmap(path)
        cmap = cache[path]
        for field, wanted in (("name", name), ("wmode", wmode), ("registry", "Adobe"),
                              ("ordering", ordering), ("usecmap", parent)):
            found = getattr(cmap, field)
            if found != wanted:
                line = cmap.lines.get(field, 1)
                sys.exit(f"{path}:{line}: {field} is {found!r}, the entry {handle} wants {wanted!r}")
        key = (path, last_cid(folder, ordering, supplement))
        if key not in shared:
            shared[key] = entry_ranges(path, cmap, key[1])
        lists[handle] = (ordering, shared[key])
    return parents, lists


def write(path, text):
    # Written aside and renamed, so that a stopped run leaves no half file.
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


HEADER = "// Written by cmap_tables.py from Adobe's published CMap files; do not edit.\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: cmap_tables.py <cmap folder> <output folder>")
    folder, out = sys.argv[1], sys.argv[2]
    try:
        parents, lists = build(folder)
    except CmapError as e:
        sys.exit(str(e))
    except OSError as e:
        sys.exit(f"cmap_tables.py: {e}")
    os.makedirs(out, exist_ok=True)

    # One array per collection; a list shared by several entries is written
    # once.
    offsets = {}
    for ordering in ORDERINGS + ["Identity"]:
        lines = []
        written = {}
        count = 0
        for handle in range(len(ENTRIES)):
            if lists[handle][0] != ordering:
                continue
            ranges = lists[handle][1]
            if id(ranges) not in written:
                written[id(ranges)] = count
                lines.extend(f"{{0x{lo:X},0x{hi:X},{cid}}}," for lo, hi, cid in ranges)
                count += len(ranges)
            offsets[handle] = (ordering, written[id(ranges)], len(ranges))
        if ordering == "Identity":
            identity = lines
            continue
        text = (HEADER + '#include "CmapTables.h"\n\nnamespace RynPdfDataNS {\n\n'
                + f"extern const CidRange kRanges{ordering}[{count}] = {{\n"
                + "\n".join(lines) + "\n};\n\n} // namespace RynPdfDataNS\n")
        write(os.path.join(out, f"CmapRanges{ordering}.cpp"), text)

    entries = []
    records = []
    for handle, (group, name, ordering, supplement, wmode, _) in enumerate(ENTRIES):
        array, offset, count = offsets[handle]
        entries.append(f'    {{ {group}, "{name}", {handle}, {parents[handle]}, '
                       f"kRanges{array} + {offset}, {count} }},")
        records.append(f'    {{ {handle}, "Adobe", "{ordering}", {supplement}, {wmode} }},')
    declarations = "".join(f"extern const CidRange kRanges{o}[];\n" for o in ORDERINGS)
    text = (HEADER + '#include "CmapTables.h"\n\nnamespace RynPdfDataNS {\n\n' + declarations
            + "\nnamespace {\n\nconst CidRange kRangesIdentity[] = {\n" + "\n".join(identity)
            + "\n};\n\n} // namespace\n\n"
            + f"const CmapEntry kCmapEntries[kCmapCount] = {{\n" + "\n".join(entries) + "\n};\n\n"
            + f"const PR_CmapTD kCmapRecords[kCmapCount] = {{\n" + "\n".join(records) + "\n};\n\n"
            + "} // namespace RynPdfDataNS\n")
    write(os.path.join(out, "CmapEntries.cpp"), text)


if __name__ == "__main__":
    main()
