#!/usr/bin/env python3
"""Writes every JSON file under content/ in the one layout the project keeps.

The layout: two-space indents; an array or object goes on one line when that line fits in
100 columns (so vectors, colours and short field sets stay readable at a glance), otherwise one
element a line. Numbers keep the exact text they were written with and key order is kept, so
formatting moves whitespace only; a repeated key is an error rather than a silent loss.

    scripts/format_content.py            rewrite the files that differ
    scripts/format_content.py --check    list the files that differ, exit 1 if any
    scripts/format_content.py FILE...    only these files ('-' reads stdin, writes stdout)
"""
import argparse
import json
import pathlib
import sys

WIDTH = 100
INDENT = "  "
ROOT = pathlib.Path(__file__).resolve().parent.parent


class Number(str):
    """A number as written in the source, so formatting never rounds or reshapes it."""


class FormatError(Exception):
    pass


def _pairs(pairs):
    seen = set()
    for key, _ in pairs:
        if key in seen:
            raise FormatError(f"key {json.dumps(key, ensure_ascii=False)} appears twice in one object")
        seen.add(key)
    return dict(pairs)


def _reject_constant(name):
    raise FormatError(f"{name} is not JSON")


def parse(text):
    return json.loads(text, object_pairs_hook=_pairs, parse_int=Number, parse_float=Number,
                      parse_constant=_reject_constant)


def _scalar(value):
    if isinstance(value, Number):
        return str(value)
    return json.dumps(value, ensure_ascii=False)


def _inline(value):
    if isinstance(value, dict):
        if not value:
            return "{}"
        return "{" + ", ".join(f"{_scalar(k)}: {_inline(v)}" for k, v in value.items()) + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        return "[" + ", ".join(_inline(v) for v in value) + "]"
    return _scalar(value)


def _write(value, depth, prefix, suffix, out):
    """Appends `value` as lines to `out`; `prefix` is its key ("name": ) and `suffix` a comma."""
    pad = INDENT * depth
    one_line = pad + prefix + _inline(value) + suffix
    if not isinstance(value, (dict, list)) or not value or len(one_line) <= WIDTH:
        out.append(one_line)
        return
    if isinstance(value, dict):
        out.append(pad + prefix + "{")
        items = list(value.items())
        for i, (k, v) in enumerate(items):
            _write(v, depth + 1, _scalar(k) + ": ", "," if i + 1 < len(items) else "", out)
        out.append(pad + "}" + suffix)
    else:
        out.append(pad + prefix + "[")
        for i, v in enumerate(value):
            _write(v, depth + 1, "", "," if i + 1 < len(value) else "", out)
        out.append(pad + "]" + suffix)


def format_text(text):
    lines = []
    _write(parse(text), 0, "", "", lines)
    return "\n".join(lines) + "\n"


def content_files(root):
    return sorted(p for p in (root / "content").rglob("*.json") if p.is_file())


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="change nothing; list files not in the layout and exit 1 if any")
    parser.add_argument("files", nargs="*", help="files to format (default: all under content/)")
    args = parser.parse_args(argv)

    if args.files == ["-"]:
        try:
            sys.stdout.write(format_text(sys.stdin.read()))
        except (FormatError, ValueError) as e:
            print(f"<stdin>: {e}", file=sys.stderr)
            return 2
        return 0

    files = [pathlib.Path(f) for f in args.files] or content_files(ROOT)
    differ, broken = [], []
    for path in files:
        try:
            text = path.read_text(encoding="utf-8")
            formatted = format_text(text)
        except (OSError, FormatError, ValueError) as e:
            broken.append(f"{path}: {e}")
            continue
        if formatted == text:
            continue
        differ.append(path)
        if not args.check:
            path.write_text(formatted, encoding="utf-8")
    for line in broken:
        print(line, file=sys.stderr)
    if args.check:
        for path in differ:
            print(f"{path}: not in the content layout (run scripts/format_content.py)",
                  file=sys.stderr)
        return 2 if broken else (1 if differ else 0)
    return 2 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
