"""The vector file format and the export list, for every Python reader:

    getBFR i:1 d:4036cccccccccccd i:500 i:30 -> d:4031b66f6b56d5c1

one call a line: the export's name, its arguments, "->", the result; `i:`
is an int in decimal, `d:` a double as its 16-hex-digit bit pattern; '#'
starts a comment line. The signatures come from exports.json, which CMake
writes from src/exports.list.
"""

import json
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WORKED_VALUES = os.path.join(HERE, "worked-values.txt")

_KIND = {"int": "i", "double": "d"}


def read_exports(path=None):
    """{name: (result kind, [(argument kind, parameter name), ...])} in the
    header's order; kinds are 'i' and 'd'. From exports.json, which CMake
    writes into <build>/generated; QUORIN_EXPORTS_JSON names it."""
    path = path or os.environ.get("QUORIN_EXPORTS_JSON")
    if not path:
        raise SystemExit("QUORIN_EXPORTS_JSON is not set: name <build>/generated/exports.json, "
                         "which CMake writes at configure time")
    with open(path, encoding="utf-8") as file:
        return {e["name"]: (_KIND[e["result"]], [(_KIND[p["type"]], p["name"]) for p in e["parameters"]])
                for e in json.load(file)["exports"]}


EXPORTS = read_exports()

# The signatures the files may hold: the exports, and round-to-int, which
# the worked values check on its own.
SIGNATURES = {name: (result, "".join(k for k, _ in arguments))
              for name, (result, arguments) in EXPORTS.items()}
SIGNATURES_WITH_HELPERS = {**SIGNATURES, "round_to_int": ("i", "d")}


def encode(kind, value):
    if kind == "i":
        return f"i:{value}"
    return "d:" + struct.pack(">d", value).hex()


def decode(kind, field):
    if not field.startswith(kind + ":"):
        raise ValueError(f"{field!r} is not of kind {kind}")
    if kind == "i":
        return int(field[2:])
    if len(field) != 18:
        raise ValueError(f"{field!r} is not 16 hex digits")
    return struct.unpack(">d", bytes.fromhex(field[2:]))[0]


def line(name, args, result):
    result_kind, argument_kinds = SIGNATURES_WITH_HELPERS[name]
    fields = " ".join(encode(k, a) for k, a in zip(argument_kinds, args))
    return f"{name} {fields} -> {encode(result_kind, result)}\n"


def read(path):
    """[(line number, name, argument tuple, expected result)]."""
    calls = []
    with open(path, encoding="ascii") as lines:
        for number, text in enumerate(lines, 1):
            text = text.strip()
            if not text or text.startswith("#"):
                continue
            name, *fields = text.split()
            arrow = fields.index("->")
            result_kind, argument_kinds = SIGNATURES_WITH_HELPERS[name]
            if len(argument_kinds) != arrow or len(fields) != arrow + 2:
                raise ValueError(f"{path}:{number}: does not fit {name}: {text}")
            args = tuple(decode(k, f) for k, f in zip(argument_kinds, fields[:arrow]))
            calls.append((number, name, args, decode(result_kind, fields[-1])))
    return calls


def same(expected, actual):
    """Bit for bit; any NaN matches any NaN; an int result must be an int."""
    if isinstance(expected, int):
        return type(actual) is int and expected == actual
    if math.isnan(expected):
        return isinstance(actual, float) and math.isnan(actual)
    return isinstance(actual, float) and struct.pack("<d", expected) == struct.pack("<d", actual)
