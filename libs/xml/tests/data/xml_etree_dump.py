"""Canonical dumps of XML files as Python's xml.etree reads them.

usage: xml_etree_dump.py OUTDIR FILE...
Writes OUTDIR/<n>.dump for the n-th file (from 0): one line per element
("E name"), attribute ("A name=value"), text or tail ("T text") and element
end (")"), names in etree's {uri}local form. Bytes below 0x20 and the
backslash are escaped as \\xNN and \\\\. A file etree refuses gives "ERROR".
"""
import os
import sys
import xml.etree.ElementTree as ET


def esc(text):
    out = bytearray()
    for c in text.encode('utf-8'):
        if c == 0x5C:
            out += b'\\\\'
        elif c < 0x20:
            out += b'\\x%02x' % c
        else:
            out.append(c)
    return bytes(out)


def dump(element, out):
    out += b'E ' + esc(element.tag) + b'\n'
    for name, value in element.attrib.items():
        out += b'A ' + esc(name) + b'=' + esc(value) + b'\n'
    if element.text:
        out += b'T ' + esc(element.text) + b'\n'
    for child in element:
        dump(child, out)
        if child.tail:
            out += b'T ' + esc(child.tail) + b'\n'
    out += b')\n'


def main():
    sys.setrecursionlimit(10000)
    outdir = sys.argv[1]
    for n, path in enumerate(sys.argv[2:]):
        out = bytearray()
        try:
            dump(ET.parse(path).getroot(), out)
        except ET.ParseError:
            out = bytearray(b'ERROR\n')
        with open(os.path.join(outdir, '%d.dump' % n), 'wb') as f:
            f.write(out)


main()
