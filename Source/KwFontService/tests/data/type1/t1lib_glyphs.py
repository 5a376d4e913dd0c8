#!/usr/bin/python3
"""Prints, for each program file named on the command line, its path and
the number of CharStrings entries fontTools' t1Lib reads from it."""
import sys

from fontTools.t1Lib import T1Font

for path in sys.argv[1:]:
    font = T1Font(path)
    font.parse()
    print(path, len(font.font["CharStrings"]))
