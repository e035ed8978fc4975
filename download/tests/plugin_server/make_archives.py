#!/usr/bin/env python3
"""Writes the cases of the plug-in download server (see plugin_server.sh):
redirect files and zip archives of the build's own streaming plug-ins.
   make_archives.py <www-dir> <bin-dir> <base-url>"""
import os
import struct
import sys
import wave
import zipfile

www, binDir, base = sys.argv[1], sys.argv[2], sys.argv[3]


def read(name):
    with open(os.path.join(binDir, name), 'rb') as f:
        return f.read()


def archive(name, entries):
    os.makedirs(os.path.join(www, 'files'), exist_ok=True)
    with zipfile.ZipFile(os.path.join(www, 'files', name), 'w', zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries:
            # ZipInfo keeps the name exactly as given, also one that escapes.
            z.writestr(zipfile.ZipInfo(entry, date_time=(2001, 1, 1, 0, 0, 0)), data)


def redirect(case, kind, target):
    os.makedirs(os.path.join(www, case), exist_ok=True)
    with open(os.path.join(www, case, kind + 'redirect.txt'), 'w', newline='') as f:
        f.write(base + '/files/' + target + '\r\n')


readme = b'Our own streaming player plug-in for the tests.\r\n'
ra, ns = read('RAPLUG.DLL'), read('NSPLUG.DLL')
archive('raplug.zip', [('RAPLUG.DLL', ra), ('readme.txt', readme), ('docs/notes.txt', b'notes')])
archive('nsplug.zip', [('NSPLUG.DLL', ns), ('readme.txt', readme)])
archive('escape.zip', [('RAPLUG.DLL', ra), ('../escaped.txt', b'out'), ('..\\escaped2.txt', b'out')])
archive('notplugin.zip', [('RAPLUG.DLL', read('in_zulwav.dll'))])
archive('refuse.zip', [('RAPLUG.DLL', ra), ('refuse-install', b'')])
redirect('ok', 'RA', 'raplug.zip')
redirect('ok', 'NS', 'nsplug.zip')
# The program test's own folder: its requests do not mix with those the
# download test counts in "ok".
redirect('program', 'RA', 'raplug.zip')
# A clip the streaming plug-in plays as a stream: one second of 16-bit stereo
# WAV (a canonical 44-byte header before the samples).
with wave.open(os.path.join(www, 'program', 'clip.ra'), 'wb') as clip:
    clip.setnchannels(2)
    clip.setsampwidth(2)
    clip.setframerate(44100)
    clip.writeframes(b''.join(struct.pack('<hh', (f * 97) % 20001 - 10000, -((f * 61) % 16001 - 8000))
                              for f in range(44100)))
redirect('escape', 'RA', 'escape.zip')
redirect('wrongkind', 'RA', 'nsplug.zip')
redirect('notplugin', 'RA', 'notplugin.zip')
redirect('refuse', 'RA', 'refuse.zip')
os.makedirs(os.path.join(www, 'missing'), exist_ok=True)
