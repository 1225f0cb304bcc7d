#!/usr/bin/env python3
"""Turns the plain // comments of the public headers that describe a declaration into
Doxygen comments: a block of // lines right above a declaration becomes ///, and a
comment after a member or enumerator on the same line becomes ///<. Comments inside
function bodies, comments followed by a blank line (section remarks) and comments
before access labels, preprocessor lines or closing braces are left alone.

Usage: scripts/dev/doc-comments.py [--check] header...
With --check it lists the comment blocks placed above several declarations, which may
be section headings rather than the first declaration's documentation, and changes
nothing."""
import re
import sys

SCOPE_RE = re.compile(r'^\s*(namespace|class|struct|enum|union)\b')
NOT_DECL_RE = re.compile(r'^\s*(public:|private:|protected:|#|}|namespace\b|$)')
TRAILING_RE = re.compile(r'^(?P<code>\s*\S.*?[,;{}])\s*//(?!/)\s?(?P<text>.*)$')


def strip_strings(line):
    return re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', '""', line)


def code_part(line):
    s = strip_strings(line)
    i = s.find('//')
    return s if i < 0 else s[:i]


def is_comment(line):
    s = line.lstrip()
    return s.startswith('//') and not s.startswith('///')


def convert(lines, check):
    out = list(lines)
    stack = []  # 'scope' or 'body' for every open brace
    pending_scope = False
    i = 0
    n = len(lines)
    reports = []
    while i < n:
        in_body = 'body' in stack
        if is_comment(lines[i]) and not in_body:
            j = i
            while j < n and is_comment(lines[j]):
                j += 1
            nxt = lines[j] if j < n else ''
            text = ''.join(l.strip() for l in lines[i:j])
            if not NOT_DECL_RE.match(nxt) and not re.match(r'^[-=*#]+$', text[2:].strip()):
                k = j
                decls = 0
                while k < n and lines[k].strip() and not lines[k].lstrip().startswith('//'):
                    if code_part(lines[k]).rstrip().endswith((';', '}', '{', ',')):
                        decls += 1
                    k += 1
                if decls > 1:
                    reports.append((i + 1, text[:90], decls))
                for m in range(i, j):
                    out[m] = lines[m].replace('//', '///', 1)
            i = j
            continue
        line = lines[i]
        code = code_part(line)
        if not in_body and not line.lstrip().startswith('//'):
            m = TRAILING_RE.match(line)
            if m and code.rstrip().endswith((',', ';')) and '//' in strip_strings(line):
                out[i] = m.group('code') + ' ///< ' + m.group('text')
        # Brace tracking: a brace opens a scope after namespace/class/struct/enum, else a body.
        if SCOPE_RE.match(code) and not code.rstrip().endswith(';'):
            pending_scope = True
        for ch in code:
            if ch == '{':
                stack.append('scope' if pending_scope else 'body')
                pending_scope = False
            elif ch == '}':
                if stack:
                    stack.pop()
        if code.rstrip().endswith(';'):
            pending_scope = False
        i += 1
    return out, reports


def main():
    args = sys.argv[1:]
    check = '--check' in args
    files = [a for a in args if a != '--check']
    for path in files:
        with open(path) as f:
            lines = f.read().split('\n')
        out, reports = convert(lines, check)
        for line_no, text, decls in reports:
            print(f'{path}:{line_no}: {decls} declarations under: {text}')
        if not check and out != lines:
            with open(path, 'w') as f:
                f.write('\n'.join(out))


if __name__ == '__main__':
    main()
