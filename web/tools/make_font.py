#!/usr/bin/python3
"""Makes the game's font: IPAPGothic cut down to the characters the game
shows, renamed, as WOFF2 for the site or as TrueType for the Windows
program, with its licence and a note of the changes.

    make_font.py --font ipagp.ttf --copyright COPYRIGHT --texts TEXTS.txt
                 --out-dir SITE/fonts --metrics SITE/font_metrics.js
    make_font.py --format ttf --font ipagp.ttf --copyright COPYRIGHT
                 --texts TEXTS.txt --out-dir BIN/fonts

The font is IPAPGothic from Debian's fonts-ipafont-gothic, under the IPA
Font License Agreement v1.0. A subset is a Derived Program under it, and a
Derived Program that is passed on must not be named after the original
(Article 3.1(4)), must be licensed under the same agreement (3.1(3)), and
must come with the means to put the original in its place (3.1(2)). So
the subset gets a name of its own in every name record that names a font,
the licence text goes beside it, and README.txt says what was changed and
how to go back to the original.

--texts is every character the game shows (written by the game's own code,
web/game_texts_main.cpp). --metrics writes the few numbers of the face the
page needs to set text as the desktop does.
"""

import argparse
import sys
import textwrap
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Zorukaminan Gothic"
POSTSCRIPT = "ZorukaminanGothic-Regular"
# The file and what the README says of each format: where the font is
# stored, and how to put the original in its place.
FORMATS = {
    "woff2": {
        "file": "zorukaminan-gothic.woff2",
        "flavor": "woff2",
        "what": "the browser",
        "stored": "It is stored as WOFF2 for the web.",
    },
    "ttf": {
        "file": "zorukaminan-gothic.ttf",
        "flavor": None,
        "what": "its Windows program",
        "stored": "It is stored as TrueType, as the original is.",
    },
}
# The name records that name the font; all others (copyright, version,
# licence, ...) are kept as they are.
FONT_NAME_IDS = {1, 3, 4, 6, 16, 17, 18, 20, 21}
STYLE = "Regular"


def fail(message):
    print(f"make_font: {message}", file=sys.stderr)
    sys.exit(1)


def licence_text(copyright_path):
    """The IPA-1 licence paragraph of a Debian copyright file, as plain text."""
    lines = Path(copyright_path).read_text(encoding="utf-8").splitlines()
    # The stand-alone paragraph: its first line is followed by the text.
    starts = [i for i, line in enumerate(lines[:-1])
              if line == "License: IPA-1" and lines[i + 1].startswith(" ")]
    if not starts:
        fail(f"{copyright_path} holds no 'License: IPA-1' paragraph")
    start = starts[0]
    text = []
    for line in lines[start + 1:]:
        if not line.startswith(" "):
            break
        text.append("" if line == " ." else line[1:])
    while text and not text[-1].strip():
        text.pop()
    if not any("IPA Font License Agreement v1.0" in line for line in text):
        fail(f"the IPA-1 paragraph of {copyright_path} is not the IPA Font License Agreement v1.0")
    return "\n".join(text) + "\n"


def characters(texts_path):
    text = Path(texts_path).read_text(encoding="utf-8")
    chars = sorted(set(text))
    if not chars:
        fail(f"{texts_path} lists no characters")
    return "".join(chars)


def rename(font, original_family, version):
    names = font["name"]
    names.names = [r for r in names.names if r.nameID not in FONT_NAME_IDS]
    description = (f"{FAMILY}: {original_family} {version} cut down to the characters of "
                   "the game Zorukaminan and renamed, under the IPA Font License Agreement v1.0.")
    for name_id, value in ((1, FAMILY), (2, STYLE), (3, f"{POSTSCRIPT};{version}"),
                           (4, f"{FAMILY} {STYLE}"), (6, POSTSCRIPT), (10, description)):
        names.removeNames(nameID=name_id)
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)
    if "CFF " in font:
        fail("a CFF font would keep the original's name in its CFF table")


def check_names(font, original_names):
    """No record that names the font may carry a name of the original."""
    for record in font["name"].names:
        if record.nameID not in FONT_NAME_IDS | {2}:
            continue
        value = record.toUnicode()
        for original in original_names:
            if original.lower().replace(" ", "") in value.lower().replace(" ", ""):
                fail(f"name record {record.nameID} still says {original!r}: {value!r}")


def replacing(form, original_path):
    """How to put the original in the subset's place, for each format."""
    original = Path(original_path).name
    if form == "ttf":
        return textwrap.dedent(f"""\
            The game opens the file fonts/{FORMATS[form]['file']} beside zorukaminan.exe.
            To use the original instead, get {original} (IPAfont 00303: Debian's
            fonts-ipafont-gothic installs it as {original_path}) and
            copy it into this folder in place of {FORMATS[form]['file']}, under that
            name. The game checks at start-up that the font has every character it
            shows, which the original has.
            """)
    return textwrap.dedent(f"""\
        The page asks for the font by the family name "{FAMILY}" in its style sheet,
        style.css, from the file fonts/{FORMATS[form]['file']}. To use the original instead, get
        {original} (IPAfont 00303: Debian's fonts-ipafont-gothic installs it as
        {original_path}), copy it into this folder and change the
        url() of the @font-face rule in style.css from {FORMATS[form]['file']} to
        {original} (and its format() from "woff2" to "truetype").
        """)


def readme(form, original_path, original_family, version, chars):
    listed = "".join(c if c != " " else "(space)" for c in chars)
    file_name = FORMATS[form]["file"]
    return textwrap.dedent(f"""\
        {FAMILY} ({file_name})
        {'=' * (len(FAMILY) + len(file_name) + 3)}

        The typeface of the game ゾルカミナン in {FORMATS[form]['what']}. It is a Derived Program of
        {original_family} ({Path(original_path).name}, {version}, IPAfont 00303) by the
        Information-technology Promotion Agency, Japan (IPA), as Debian ships it in the
        package fonts-ipafont-gothic, and like the original it is licensed under the
        IPA Font License Agreement v1.0: see LICENSE.txt beside this file.

        What was changed
        ----------------
        - Only the glyphs of the {len(chars)} characters the game shows are kept (with the
          glyphs and layout data they need); every other glyph was removed:
          {listed}
        - The font was renamed: family "{FAMILY}", PostScript name "{POSTSCRIPT}",
          file name {file_name}. The records that named the original were replaced,
          and a description naming the original and this change was added. The
          copyright, version and licence records are those of the original.
        - {FORMATS[form]['stored']}
        No outline, metric or hint of a kept glyph was changed. The subset is made by
        fontTools' subsetter (Debian's python3-fonttools) with the script
        web/tools/make_font.py of the game's sources, which also lists the characters
        from the game's own texts. No other file was made in the course of it.

        Putting the original in its place
        ---------------------------------
        """) + replacing(form, original_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--format", choices=sorted(FORMATS), default="woff2")
    parser.add_argument("--font", required=True)
    parser.add_argument("--copyright", required=True)
    parser.add_argument("--texts", required=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--metrics", help="the page's font metrics module to write (the site only)")
    args = parser.parse_args()

    for path in (args.font, args.copyright, args.texts):
        if not Path(path).is_file():
            fail(f"{path} is missing (the font comes from Debian's fonts-ipafont-gothic)")

    chars = characters(args.texts)
    font = TTFont(args.font)
    original_family = font["name"].getDebugName(1)
    version = font["name"].getDebugName(5)
    original_names = {r.toUnicode() for r in font["name"].names if r.nameID in (1, 4, 6, 16)}
    original_names.add(Path(args.font).stem)

    missing = [c for c in chars if ord(c) not in font.getBestCmap()]
    if missing:
        fail(f"{args.font} has no glyph for {''.join(missing)!r}")

    form = FORMATS[args.format]
    options = subset.Options()
    options.flavor = form["flavor"]
    # Keep every name record (the licence's are 13 and 14) in every language.
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=chars)
    subsetter.subset(font)
    rename(font, original_family, version)
    check_names(font, original_names)

    out_dir = Path(args.out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    font.flavor = form["flavor"]
    font.save(out_dir / form["file"])
    (out_dir / "LICENSE.txt").write_text(licence_text(args.copyright), encoding="utf-8")
    (out_dir / "README.txt").write_text(readme(args.format, args.font, original_family, version, chars),
                                        encoding="utf-8")
    if not args.metrics:
        return

    # FreeType's ascender of a TrueType face is hhea's, which the desktop's
    # text renderer puts the baseline that far below the top of a line.
    metrics = textwrap.dedent(f"""\
        // Made by web/tools/make_font.py from {Path(args.font).name}; do not edit.
        export const kFontFamily = '{FAMILY}';
        export const kUnitsPerEm = {font['head'].unitsPerEm};
        export const kAscender = {font['hhea'].ascent};
        """)
    Path(args.metrics).write_text(metrics, encoding="utf-8")


if __name__ == "__main__":
    main()
