#!/usr/bin/python3
"""Makes the window's embedded face: a subset of a Japanese proportional
gothic holding every printable ASCII character and every character of the
string literals of the given C++ sources (the window's captions, notices and
hints, the estimator's error messages), renamed because the font's licence
forbids a derived font to carry the original name.

    make_window_font.py SOURCE_FONT OUTPUT_FONT SOURCE_FILE...
"""

import re
import string
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Zorbex Window Gothic"
POSTSCRIPT = "ZorbexWindowGothic-Regular"


# A comment, a raw string, a string or a character literal, whichever starts
# first: literals inside comments and comment marks inside literals are skipped.
TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/'
    r'|(?:u8|[uUL])?R"(?P<delimiter>[^(\s]*)\((?P<raw>.*?)\)(?P=delimiter)"'
    r'|(?:u8|[uUL])?"(?P<text>(?:\\.|[^"\\\n])*)"'
    r"|'(?:\\.|[^'\\\n])*'",
    re.DOTALL)


def string_literals(source):
    for token in TOKEN.finditer(source):
        text = token.group("text") if token.group("text") is not None else token.group("raw")
        if text is not None:
            yield text


def characters(paths):
    chars = set(string.printable) - set("\t\n\r\x0b\x0c")
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for text in string_literals(f.read()):
                chars.update(c for c in text if ord(c) > 0x7F)
    return chars


def rename(font):
    table = font["name"]
    for record in list(table.names):
        if record.nameID in (1, 16):
            table.setName(FAMILY, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (2, 17):
            table.setName("Regular", record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 3:
            table.setName(f"{POSTSCRIPT};subset", 3, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 4:
            table.setName(FAMILY, 4, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            table.setName(POSTSCRIPT, 6, record.platformID, record.platEncID, record.langID)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    source, output, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    font = TTFont(source)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False  # the window draws with anti-aliasing, not the bitmaps' hints
    options.drop_tables += ["EBDT", "EBLC", "EBSC"]  # embedded bitmaps: only for small sizes on Windows
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(sorted(characters(texts))))
    subsetter.subset(font)
    rename(font)
    font.save(output)


if __name__ == "__main__":
    main()
