#!/usr/bin/env python3
"""Assembles the figure's programs from their readable source form into the
compiled .mcd format: a 101-byte header (int16 instruction count, int16
string-table length, 97 bytes nobody reads), 20 bytes an instruction (int16
operation number and operands 1 to 9) and the string table, every string
followed by '@'. All little-endian.

Source form, one instruction a line, ';' starts a comment:

    [label:] OPERATION operand ...

    MOVEMENT  chance count move      chance 0-255: plays when a draw 0-255 <= chance
    MBOK                             tip balloon, waits until it closes
    MBYESNO   message                asks MESSAGE<n> of messages.ini, R0 = 6 Yes / 7 No
    PAUSE     ms
    CREATEFIELD    "page"
    CREATESUBFIELD weight "class" id "type" "program"
    RANDOMMOVE
    BEGIN     chance label           goes on when a draw <= chance, else jumps
    END       count label            jumps back until run count times
    SETCOORDS x y
    LISTEN    mode                   0: R1 = dance level; else R0 = 1 without music
    GOTO      chance target          jumps when a draw < chance
    IF        R0-R9 target           jumps when that register is not 0
    EXIT
    EXITTHREAD

A value is a number or a register R1 to R13; a target is a label, an
instruction number (1-based) or a forward offset +n (+0: the same
instruction again).
"""
import shlex
import struct
import sys

OPERATIONS = ["MOVEMENT", "MBOK", "MBYESNO", "PAUSE", "CREATEFIELD", "CREATESUBFIELD", "RANDOMMOVE",
              "BEGIN", "END", "SETCOORDS", "LISTEN", "GOTO", "IF", "EXIT", "EXITTHREAD"]
RELATIVE = 32767

# Operand slots of each operation's source operands, with their kinds:
# v value, r register tested (R0 to R9), s string, i index target (0-based), n number target (1-based),
# t number-or-relative target.
LAYOUT = {
    "MOVEMENT": [(1, "v"), (2, "v"), (5, "v")],
    "MBOK": [],
    "MBYESNO": [(5, "v")],
    "PAUSE": [(5, "v")],
    "CREATEFIELD": [(5, "s")],
    "CREATESUBFIELD": [(1, "v"), (5, "s"), (6, "v"), (7, "s"), (8, "s")],
    "RANDOMMOVE": [],
    "BEGIN": [(1, "v"), (4, "i")],
    "END": [(2, "v"), (4, "n")],
    "SETCOORDS": [(5, "v"), (6, "v")],
    "LISTEN": [(5, "v")],
    "GOTO": [(1, "v"), (5, "t")],
    "IF": [(7, "r"), (5, "t")],
    "EXIT": [],
    "EXITTHREAD": [],
}


class AsmError(Exception):
    pass


def _value(text, where):
    if text.upper().startswith("R") and text[1:].isdigit():
        n = int(text[1:])
        if not 1 <= n <= 13:
            raise AsmError(f"{where}: register {text} (R1 to R13 can be operands)")
        return -n
    try:
        v = int(text, 0)
    except ValueError:
        raise AsmError(f"{where}: {text!r} is not a number")
    if not 0 <= v <= 32767:
        raise AsmError(f"{where}: {v} is out of 0..32767")
    return v


def assemble(source, name="<program>"):
    """The .mcd bytes of a program's source text."""
    lines = []
    labels = {}
    for number, raw in enumerate(source.splitlines(), 1):
        text = raw.split(";", 1)[0].strip()
        while ":" in text.split('"', 1)[0]:
            label, text = text.split(":", 1)
            label, text = label.strip(), text.strip()
            if label in labels:
                raise AsmError(f"{name}:{number}: label {label} twice")
            labels[label] = len(lines)
        if text:
            lines.append((f"{name}:{number}", shlex.split(text, posix=True)))

    strings = {}
    table = b""

    def string(s):
        nonlocal table
        if "@" in s:
            raise AsmError(f"'@' ends a string: {s!r}")
        if s not in strings:
            strings[s] = len(table)
            table += s.encode("latin-1") + b"@"
        return strings[s]

    code = []
    for index, (where, words) in enumerate(lines):
        op = words[0].upper()
        if op not in LAYOUT:
            raise AsmError(f"{where}: unknown operation {words[0]}")
        layout = LAYOUT[op]
        if len(words) - 1 != len(layout):
            raise AsmError(f"{where}: {op} takes {len(layout)} operands")
        v = [0] * 10
        v[0] = OPERATIONS.index(op)
        for (slot, kind), word in zip(layout, words[1:]):
            if kind == "v":
                v[slot] = _value(word, where)
            elif kind == "r":
                if not (word.upper().startswith("R") and word[1:].isdigit() and int(word[1:]) <= 9):
                    raise AsmError(f"{where}: IF tests R0 to R9, not {word}")
                v[slot] = int(word[1:])
            elif kind == "s":
                v[slot] = string(word)
            elif word in labels:
                target = labels[word]
                v[slot] = target if kind == "i" else target + 1
            elif kind == "t" and word[0] == "+":
                # A negative operand names a register, so a literal offset
                # can only run forwards.
                v[slot], v[6] = RELATIVE, _value(word[1:], where)
            else:
                v[slot] = _value(word, where)
        code.append(v)
    if len(code) > 32767 or len(table) > 32767:
        raise AsmError(f"{name}: too large")
    header = struct.pack("<hh", len(code), len(table)) + b"ZUL figure program".ljust(97, b"\0")
    return header + b"".join(struct.pack("<10h", *v) for v in code) + table


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: figure_asm.py source.fig out.mcd")
    with open(sys.argv[1]) as f:
        data = assemble(f.read(), sys.argv[1])
    with open(sys.argv[2], "wb") as f:
        f.write(data)
