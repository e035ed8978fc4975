#!/usr/bin/env python3
"""Fails when a window message number is defined twice.

Every window message of the program is named in one header per folder
(core/messages.h, <folder>/<folder>_messages.h), as

    inline constexpr std::uint32_t WM_NAME = kWmUser + N;   (or kWmApp + N, or N)

The check reads those headers and fails when
  - two names have the same number, or a name is defined twice. A number means
    something only to the window class that receives it, but the program keeps
    its numbers apart, so a second name for a number is taken for a second
    definition. Where another window class truly has its own message of that
    number, its definition says so in its comment: "same number as WM_OTHER"
    (every name of the number but one does);
  - a definition in a header cannot be read;
  - a source file outside the headers makes a message number of its own
    (WM_USER/WM_APP/kWmUser/kWmApp plus an offset, or an alias of them).
A test may number the messages of its own test windows, but not a number
that a header names. The plug-in libraries under audio/testplugins stand for
libraries built by others against the published plug-in interface: they
declare that interface's message numbers themselves and are not read.

    scripts/check-messages.py [ROOT]     (default: the repository)
"""
import os
import re
import sys

BASES = {'kWmUser': 0x0400, 'kWmApp': 0x8000, 'WM_USER': 0x0400, 'WM_APP': 0x8000}
SOURCE_SUFFIXES = ('.cpp', '.h', '.c')
SKIPPED_DIRS = {'build', '.git'}
# Folders of plug-ins built apart from the program, from a declaration of their own.
FOREIGN_DIRS = {'audio/testplugins'}

SAME_NUMBER = re.compile(r'same number as (WM_\w+)')
DEFINITION = re.compile(r'inline\s+constexpr\s+std::uint32_t\s+(\w+)\s*=\s*([^;]*);')
BASE_DEFINITION = re.compile(r'^kWm(User|App)$')
# A message number made outside the headers: a base plus an offset, ...
OFFSET = re.compile(r'\b(WM_USER|WM_APP|kWmUser|kWmApp)\s*\+\s*(0[xX][0-9a-fA-F]+|\d+)?')
HEX_BASE_OFFSET = re.compile(r'\b0[xX]0*(400|8000)\s*\+')
# ... or a name for a bare base, or a bare base sent, posted or handled.
ALIAS = re.compile(r'=\s*(WM_USER|WM_APP|kWmUser|kWmApp)\s*[;,]')
# ... or a message name of its own.
NAMED = re.compile(r'(\bconstexpr\s+[\w:]+\s+WM_\w+\s*=|#\s*define\s+WM_\w+\s)')
BARE_USE = re.compile(r'(\bcase\s+(WM_USER|WM_APP)\s*:|(Send|Post)\w*Message\w*\s*\([^,;]*,\s*(WM_USER|WM_APP)\s*[,)])')


def strip_comments(text):
    """The code without // and /* */ comments (texts keep their content; a
    comment marker inside a text is rare enough in this tree to ignore)."""
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def is_header(rel):
    """A folder's messages header: <folder>/messages.h or <folder>/<name>_messages.h,
    one level down (a subsystem names its messages in one header)."""
    folder, _, name = rel.replace(os.sep, '/').rpartition('/')
    return folder != '' and '/' not in folder and (name == 'messages.h' or name.endswith('_messages.h'))


def is_test(rel):
    rel = rel.replace(os.sep, '/')
    return '/tests/' in '/' + rel or '_test' in os.path.basename(rel)


def value_of(expr):
    """The number of a definition's expression (bases, numbers and '+'), or None."""
    total = 0
    for term in expr.split('+'):
        term = term.strip()
        if term in BASES:
            total += BASES[term]
        elif re.fullmatch(r'0[xX][0-9a-fA-F]+|\d+', term):
            total += int(term, 0)
        else:
            return None
    return total


def declared_shares(raw, code, m):
    """The names a definition says it shares its number with: "same number as
    WM_X" in the comment lines right above it or on its own lines."""
    lines = raw.split('\n')
    first, last = line_of(code, m.start()) - 1, line_of(code, m.end()) - 1
    while first > 0 and lines[first - 1].strip().startswith('//'):
        first -= 1
    return set(SAME_NUMBER.findall('\n'.join(lines[first:last + 1])))


def line_of(text, pos):
    return text.count('\n', 0, pos) + 1


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root).replace(os.sep, '/')
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('.') and
                         (d if rel_folder == '.' else rel_folder + '/' + d) not in FOREIGN_DIRS)
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, f), root)


def check(root):
    """The problems found under root, each a line of text."""
    problems = []
    names = {}   # name -> where
    numbers = {}  # number -> [(name, where)]
    others = []
    for rel in source_files(root):
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            raw = f.read()
        code = strip_comments(raw)
        if not is_header(rel):
            others.append((rel, code))
            continue
        read = []  # the spans of the definitions read
        for m in DEFINITION.finditer(code):
            name, expr = m.group(1), m.group(2)
            where = '%s:%d' % (rel, line_of(code, m.start()))
            read.append(m.span())
            if BASE_DEFINITION.match(name):
                continue
            number = value_of(expr)
            if number is None:
                problems.append('%s: cannot read the number of %s (%s)' % (where, name, expr.strip()))
                continue
            if name in names:
                problems.append('%s: %s is defined again (first at %s)' % (where, name, names[name]))
            names.setdefault(name, where)
            numbers.setdefault(number, []).append((name, where, declared_shares(raw, code, m)))
        # A base used in a header outside a definition that was read.
        for m in re.finditer(r'\b(kWmUser|kWmApp|WM_USER|WM_APP)\b', code):
            if not any(start <= m.start() < end for start, end in read):
                where = '%s:%d' % (rel, line_of(code, m.start()))
                problems.append('%s: a message number outside a definition this check reads' % where)
    for number, defined in sorted(numbers.items()):
        if len(defined) < 2:
            continue
        all_names = {d[0] for d in defined}
        undeclared = [d for d in defined if not (d[2] & (all_names - {d[0]}))]
        if len(undeclared) > 1:
            problems.append('message number %d (0x%X) is defined %d times: %s' %
                            (number, number, len(defined),
                             ', '.join('%s at %s' % d[:2] for d in defined)))
    named = {n: ' or '.join(d[0] for d in defined) for n, defined in numbers.items()}
    for rel, code in others:
        test = is_test(rel)
        found = {}  # line -> problem: one per line
        for m in OFFSET.finditer(code):
            line = line_of(code, m.start())
            number = BASES[m.group(1)] + int(m.group(2), 0) if m.group(2) else None
            if number is not None and number in named:
                found.setdefault(line, '%s is made again here; use %s' % (m.group(0).strip(), named[number]))
            elif not test or number is None:
                found.setdefault(line, 'a message number made outside the messages headers (%s)' % m.group(0).strip())
            # else a test window's own message
        for pattern in (HEX_BASE_OFFSET, ALIAS, BARE_USE) + (() if test else (NAMED,)):
            for m in pattern.finditer(code):
                found.setdefault(line_of(code, m.start()),
                                 'a message number made outside the messages headers (%s)' % m.group(0).strip())
        problems.extend('%s:%d: %s' % (rel, line, p) for line, p in sorted(found.items()))
    return problems, sum(len(d) for d in numbers.values())


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    problems, count = check(root)
    if problems:
        print('check-messages: window message numbers defined twice or outside their headers:', file=sys.stderr)
        for p in problems:
            print('  ' + p, file=sys.stderr)
        return 1
    print('check-messages: %d window messages, no number defined twice' % count)
    return 0


if __name__ == '__main__':
    sys.exit(main())
