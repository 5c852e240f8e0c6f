"""Zip archives for the XFL archive tests, written by Python's zipfile.

usage: make_zip_fixtures.py OUTDIR
Writes stored.zip, deflate.zip, zip64.zip (ZIP64 records and extra fields
throughout), comment.zip (a comment that holds a false end record),
stub.zip and stub64.zip (bytes put in front with no offset fix-up), and
names.txt: every archive's file names, one "archive<TAB>oracle<TAB>name" a
line, where oracle is the archive that `unzip -p` reads the same file from
(unzip, like zipfile, takes the false end record of comment.zip for real).
"""
import os
import random
import sys
import zipfile

out = sys.argv[1]
rnd = random.Random(5)

doc = ('<?xml version="1.0" encoding="UTF-8"?>\n<DOMDocument width="550">\n'
       + ''.join('  <DOMLayer name="L%d"/>\n' % i for i in range(3000))
       + '</DOMDocument>\n').encode()
files = [
    ('DOMDocument.xml', doc),
    ('PublishSettings.xml', b'<flash_profiles><flash_profile name="Default"/></flash_profiles>\n'),
    ('LIBRARY/Symbol 1.xml', b'<DOMSymbolItem name="Symbol 1"/>'),
    ('LIBRARY/caf\u00e9 \u65e5\u672c.xml', '<a>\u00e9</a>'.encode()),
    ('bin/M 1 1.dat', bytes(rnd.getrandbits(8) for _ in range(200000))),
    ('empty.txt', b''),
]


def write(name, method, level=None, zip64=False):
    with zipfile.ZipFile(os.path.join(out, name), 'w', method, compresslevel=level) as z:
        z.writestr(zipfile.ZipInfo('LIBRARY/'), b'')
        for n, data in files:
            info = zipfile.ZipInfo(n)
            info.compress_type = method
            info._compresslevel = level
            with z.open(info, 'w', force_zip64=zip64) as f:
                f.write(data)
    return name


names = []
names.append(write('stored.zip', zipfile.ZIP_STORED))
names.append(write('deflate.zip', zipfile.ZIP_DEFLATED, 9))

# ZIP64 records and extra fields on every entry, from small sizes.
saved = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 0, 1
names.append(write('zip64.zip', zipfile.ZIP_DEFLATED, 1, zip64=True))
zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = saved

with zipfile.ZipFile(os.path.join(out, 'comment.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
    for n, data in files:
        z.writestr(n, data)
    z.comment = b'made by hand PK\x05\x06' + bytes(range(18)) + b' and more'
names.append('comment.zip')

# zipfile cannot read a ZIP64 archive behind a stub; its names are those of
# the archive the stub was put in front of.
stub = b'#!/bin/sh\necho self-extracting stub\nexit 0\n' * 50
sources = {}
for src, dst in (('deflate.zip', 'stub.zip'), ('zip64.zip', 'stub64.zip')):
    with open(os.path.join(out, src), 'rb') as f, open(os.path.join(out, dst), 'wb') as g:
        g.write(stub + f.read())
    names.append(dst)
    sources[dst] = src

# zipfile takes the false end record in the comment for the real one; the
# archive holds the same files as deflate.zip.
sources['comment.zip'] = 'deflate.zip'

with open(os.path.join(out, 'names.txt'), 'w', encoding='utf-8') as f:
    for archive in names:
        with zipfile.ZipFile(os.path.join(out, sources.get(archive, archive))) as z:
            for info in z.infolist():
                if not info.is_dir():
                    oracle = 'deflate.zip' if archive == 'comment.zip' else archive
                    f.write('%s\t%s\t%s\n' % (archive, oracle, info.filename))
