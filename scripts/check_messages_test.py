#!/usr/bin/env python3
"""Cases of scripts/check-messages.py on small trees: each tree either passes
or fails with the problem it shows."""
import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location('check_messages', os.path.join(HERE, 'check-messages.py'))
check_messages = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_messages)

CORE = ('core/messages.h', '''#pragma once
#include <cstdint>
// WM_USER and WM_APP.
inline constexpr std::uint32_t kWmUser = 0x0400;
inline constexpr std::uint32_t kWmApp = 0x8000;
// A call: lParam a record (kWmUser + 9 in a comment is no definition).
inline constexpr std::uint32_t WM_ZUL_CALL = kWmUser + 1302;
inline constexpr std::uint32_t WM_ZUL_POSTED =
    kWmApp + 0x516;
''')
AUDIO = ('audio/audio_messages.h', '''#pragma once
#include "core/messages.h"
inline constexpr std::uint32_t WM_PLAYER_NOTIFY = kWmUser + 100;
inline constexpr std::uint32_t WM_PLUGIN_REQUEST = kWmUser;
inline constexpr std::uint32_t WM_SERVER_TRAY = 24710;
enum Code : int { kOne = 1, kTwo = 2 };
''')
USER = ('audio/player_win.cpp', '''#include "audio/audio_messages.h"
void f(HWND w) {
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    SendMessageA(w, WM_PLAYER_NOTIFY, 0, 0);
}
''')
GOOD = [CORE, AUDIO, USER]

CASES = [
    # (what the tree shows, files besides the good ones, the problem's text or None)
    ('the headers and their users', [], None),
    ('a test window numbers its own message', [('core/tests/posted_test_win.cpp',
                                                'constexpr UINT kWmDouble = WM_APP + 7;\n')], None),
    ('a second name for a number, in another header',
     [('net/net_messages.h', '#include "core/messages.h"\n'
       'inline constexpr std::uint32_t WM_BK_PLAYER_NOTIFY = kWmUser + 100;\n')],
     'message number 1124 (0x464) is defined 2 times: WM_PLAYER_NOTIFY'),
    ('the same number spelled in hex', [('net/net_messages.h', '#include "core/messages.h"\n'
                                         'inline constexpr std::uint32_t WM_X = 0x464;\n')],
     'message number 1124 (0x464) is defined 2 times'),
    ('a name defined twice', [('net/net_messages.h', 'inline constexpr std::uint32_t WM_PLAYER_NOTIFY = kWmUser + 7;\n')],
     'WM_PLAYER_NOTIFY is defined again'),
    ('another window class declares its own message of the number',
     [('site/site_messages.h', '#include "core/messages.h"\n'
       '// The result of an in-place edit to its page (same number as WM_PLAYER_NOTIFY:\n'
       '// another window class).\n'
       'inline constexpr std::uint32_t WM_SITE_EDIT_RESULT = kWmUser + 100;\n')], None),
    ('a declared share that names another message',
     [('site/site_messages.h', '// same number as WM_ZUL_CALL\n'
       'inline constexpr std::uint32_t WM_SITE_EDIT_RESULT = kWmUser + 100;\n')],
     'message number 1124 (0x464) is defined 2 times'),
    ('a third name beside a declared share',
     [('site/site_messages.h', 'inline constexpr std::uint32_t WM_SITE_A = kWmUser + 100; // same number as WM_PLAYER_NOTIFY\n'
       'inline constexpr std::uint32_t WM_SITE_B = kWmUser + 100;\n')],
     'message number 1124 (0x464) is defined 3 times'),
    ('a definition the check cannot read', [('net/net_messages.h', 'inline constexpr std::uint32_t WM_X = kWmUser + kBase;\n')],
     'cannot read the number of WM_X'),
    ('a message made in a header of another kind', [('net/net_messages.h', 'constexpr UINT WM_X = kWmUser + 3;\n')],
     'net/net_messages.h:1: a message number outside a definition'),
    ('a header name defined again in a source', [('net/bk_picture_win.h',
                                                  'inline constexpr UINT WM_BK_PLAYER_NOTIFY = WM_USER + 100; // wParam 10\n')],
     'net/bk_picture_win.h:1: WM_USER + 100 is made again here; use WM_PLAYER_NOTIFY'),
    ('a test posts a named message by its number', [('audio/plugin_host_test_win.cpp',
                                                     'void g() { PostMessageA(w, WM_USER + 100, 0, 0); }\n')],
     'use WM_PLAYER_NOTIFY'),
    ('a source makes its own message', [('download/manager_win.h', 'inline constexpr UINT kDlDeleteNode =\n    WM_USER + 247;\n')],
     'download/manager_win.h:2: a message number made outside the messages headers (WM_USER + 247)'),
    ('a messages header below a folder\'s top', [('site/controls/controls_messages.h',
                                                 'inline constexpr std::uint32_t WM_X = kWmUser + 3;\n')],
     'site/controls/controls_messages.h:1: a message number made outside the messages headers (kWmUser + 3)'),
    ('a bare base sent', [('audio/gen.cpp', 'void g() { SendMessageA(host, WM_USER, 0, 100); }\n')],
     'audio/gen.cpp:1: a message number made outside the messages headers (SendMessageA(host, WM_USER,)'),
    ('a bare base handled', [('audio/win.cpp', 'switch (m) { case WM_USER: break; }\n')], '(case WM_USER:)'),
    ('a base spelled as a number', [('audio/abi.h', 'constexpr unsigned kEnd = 0x0400 + 2;\n')], '(0x0400 +)'),
    ('a message name made of a number in a source', [('audio/win.h', '#define WM_MY_MESSAGE 1125\n')],
     'audio/win.h:1: a message number made outside the messages headers (#define WM_MY_MESSAGE'),
    ('plug-ins built apart declare the published numbers themselves',
     [('audio/testplugins/winamp_plugin.h', '#define WM_WA_IPC WM_USER\n#define WM_WA_MPEG_EOF (WM_USER + 2)\n')],
     None),
    ('a folder beside the plug-ins\' is read', [('audio/testplugins_more/x.h', '#define WM_X (WM_USER + 2)\n')],
     'audio/testplugins_more/x.h:1: a message number made outside the messages headers (WM_USER + 2)'),
    ('comments and built files are not read', [('audio/win.h', '// once WM_USER + 100, now WM_PLAYER_NOTIFY\n'),
                                               ('build/x/gen.cpp', 'int m = WM_USER + 100;\n')], None),
]


class CheckMessages(unittest.TestCase):
    def test_cases(self):
        for what, extra, problem in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                files = dict(GOOD)
                for name, text in extra:
                    files[name] = files.get(name, '') + text
                for name, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                    with open(os.path.join(root, name), 'w') as f:
                        f.write(text)
                problems, count = check_messages.check(root)
                if problem is None:
                    self.assertEqual(problems, [])
                    self.assertGreaterEqual(count, 5)
                else:
                    self.assertTrue(any(problem in p for p in problems), '\n'.join(problems) or 'no problem found')


if __name__ == '__main__':
    unittest.main()
