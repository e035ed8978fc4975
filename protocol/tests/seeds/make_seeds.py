#!/usr/bin/env python3
"""Writes the seed corpora of the protocol's fuzz targets (protocol/tests), one
folder per target beside this script: small well-formed inputs, so a short run
already reaches past the length checks into every record, and a few edge cases.

Run from anywhere. Every number on the wire is a little-endian int32; a text is
int32 L (bytes, one NUL included) and L bytes.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, os.pardir, 'scripts'))
from fuzz_seeds import ABORT, element, i32, seed_writer, text  # noqa: E402


def sized(b):
    return i32(len(b)) + b


def record(user_id=7, control=99, host='10.0.0.7', nick='Bob', name='Bob Smith', email='bob@example.org',
           comment='hello'):
    r = bytearray(176)
    struct.pack_into('<iii', r, 0, user_id, control, 0)
    for off, width, s in ((13, 31, host), (48, 15, nick), (63, 30, name), (93, 30, email), (123, 53, comment)):
        b = s.encode()[:width - 1]
        r[off:off + len(b)] = b
    struct.pack_into('<i', r, 44, 2332)
    return bytes(r)


def node(name, kind, children=(), desc=b'', folder_list=b'', list_file=b'', props=('', '', '', '')):
    out = text(name) + i32(kind) + b''.join(text(p) for p in props)
    if kind == 0:
        out += sized(desc) + sized(folder_list) + i32(len(children)) + b''.join(children)
    elif kind == 1:
        out += sized(list_file)
    return out


LIST = b'[List]\r\n1=Song\r\n\r\n[Song]\r\nPath=C:\\music\\a.mp3\r\n'
PROPS = ('img.bmp', 'page.htm', 'n.ico', '1;-1;-1;500')

wire = seed_writer(__file__, 'protocol_wire_fuzz')
wire('texts', text('') + text('Rock\\Blue Train') + text('x'))
wire('counts', i32(2) + sized(b'ab') + i32(0) + sized(b''))
wire('abort', b'\x19\x19\x08' + ABORT + b'tail' + ABORT[:4])
wire('edge-no-nul', i32(3) + b'abc' + i32(0))

user = seed_writer(__file__, 'protocol_user_record_fuzz')
user('record', i32(176) + record())
user('two', i32(176) + record() + i32(176) + record(0, 0, '', '', '', '', ''))
user('edge-full-fields', i32(176) + bytes([0x41]) * 176)

blocks = seed_writer(__file__, 'protocol_element_block_fuzz')
blocks('plain', element('C:\\music\\a.mp3')[4:])
blocks('full', element('C:\\music\\a.mp3', '#\\p.bmp', '#\\p.htm', '#\\i.ico', '1;-1;-1;95000')[4:])
blocks('sized-run', element('C:\\a.mp3', 'a.bmp', 'a.htm', 'a.ico', '1;-1;-1;500') + element('b.mp3') +
       element(''))

structure = seed_writer(__file__, 'protocol_structure_fuzz')
structure('folder', node('Root', 0, [node('Rock', 1, list_file=LIST, props=PROPS),
                                     node('Jazz', 0, [], b'[List]\r\n', b'')],
                         b'[List]\r\n1=Rock\r\n', LIST, props=PROPS))
structure('list-file', node('Only', 1, list_file=LIST, props=PROPS))
structure('sharings', node('.Sharings', 3))
structure('edge-child-count', text('R') + i32(0) + text('') * 4 + sized(b'') + sized(b'') + i32(0x7fffffff))
# Many tiny records: a count the bytes could hold but the record bound refuses.
structure('edge-many-records', text('R') + i32(0) + text('') * 4 + sized(b'') + sized(b'') + i32(70000) +
          (text('c') + i32(-1) + text('') * 4) * 64)

transfer = seed_writer(__file__, 'protocol_file_transfer_fuzz')
transfer('request', text('C:\\music\\a.mp3') + i32(20000))
transfer('blocks', i32(45000) + i32(0, 16) + bytes(range(16)) + i32(16, 8) + bytes(8) + i32(-1, -1))
transfer('refused', i32(-1))

commands = seed_writer(__file__, 'protocol_commands_fuzz')
commands('00-owner-nick', b'\x00' + text('Nicky'))
commands('01-shared-lists', b'\x01' + i32(2) + text('Rock') + text('#\\r.ico') + i32(3) + text('Jazz\\Blue') +
         text('') + i32(-1))
commands('02-node-props', b'\x02' + text('C:\\a.mp3') + text('') + text('#\\i.ico') + text('') + text('1;2;3;4'))
commands('03-listing', b'\x03' + i32(1) + text('ask') + i32(1) + text('Sub') + text('') + i32(1) + text('a') +
         text('') + i32(120000))
commands('04-contents', b'\x04' + i32(1) + text('F') + i32(1) + text('L') + i32(2) +
         element('C:\\a.mp3') + element('b', adv='1;2;3;4'))
commands('05-structure', b'\x05' + sized(node('Rock.lst', 1, list_file=LIST)))
commands('06-servers-links', b'\x06' + i32(2) + text('music.example') + text('Bob'))
commands('07-query', b'\x07' + i32(0) + text('Nicky'))
commands('08-resolve', b'\x08' + i32(0) + text('10.0.0.7') + i32(2332) + text('Bob'))
commands('09-hosts', b'\x09' + i32(2) + text('10.0.0.7') + text('10.0.0.8'))
commands('10-identity', b'\x0a' + text('N. Ame') + text('n@x.org') + text('hi'))
commands('11-folders', b'\x0b' + text('C:\\ZUL') + text('D:\\Data'))
commands('12-text-requests', b'\x0c' + text('Rock\\Blue') + text('.Sharings'))
commands('13-query-request', b'\x0d' + i32(3) + text('Nicky'))
commands('14-password', b'\x0e' + i32(1) + text('secret') + i32(0))
commands('15-name-server', b'\x0f' + i32(7, 99) + i32(176) + record())
commands('edge-counts', b'\x01' + i32(100001))
# Huge counts with entries at and past their bounds: paths of MAX_PATH, the
# 64 KiB texts a reply once took, locations of URL length.
commands('edge-shares-long', b'\x01' + i32(30000) + (text('p' * 259) + text('i' * 259) + i32(1)) * 4 +
         text('p' * 260))
commands('edge-shares-64k', b'\x01' + i32(30000) + text('x' * 65535))
commands('edge-listing-count', b'\x03' + i32(1) + text('ask') + i32(100000) + (text('S' * 259) + text('')) * 4)
commands('edge-contents-count', b'\x04' + i32(100000) + text('F' * 259) * 4 + i32(0) + i32(4) +
         element('C:\\' + 'a' * 2080) + element('u' * 2084))
commands('edge-links-count', b'\x06' + i32(100000) + text('l' * 2083) + text('l' * 2084))
commands('edge-hosts-count', b'\x09' + i32(100000) + text('10.0.0.7') * 8)
