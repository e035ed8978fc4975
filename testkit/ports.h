// The loopback ports of the suite's tests, counted from one base so that two
// suites (two checkouts, two helpers' builds) run on one machine at once. The
// base is the environment's ZUL_NET_PORT_BASE, else the one the build was
// configured with (ZUL_NET_TEST_PORT_BASE, handed to every test as
// ZUL_NET_DEFAULT_PORT_BASE), else 18100. The test server scripts count from
// the same base and write the ports they took into their state folders.
//
// Every offset in use is listed here, so no two tests pick the same port:
//   base+1 .. base+4     transfer test servers: nginx, faults, FTP, HTTP proxy
//   base+5 .. base+7     web client test servers: nginx, probe, FTP
//   base+20 .. base+29   listeners of the peer socket and opener tests
//   base+30, base+31     SOCKS5 proxies: open, with login
//   base+40 .. base+49   central server and the sharing tests' servers
//                        (base+41, 42, 46: the central process test's own)
//   base+50 .. base+79   FTP passive ports of the transfer test servers
//   base+80 .. base+99   FTP passive ports of the web client test servers
//   base+100 .. base+119 users' servers of the peer client and download tests
//                        (base+100: peer process test, base+101: download peer test,
//                        base+112: library tree network test,
//                        base+113: the name server of the library edit test)
//   base+120             the player plug-in download's web server
//   base+300 .. base+319 ZULServer process tests (base+310: its socket transport's test)
//   base+320 .. base+322 the stored files crash test's servers (one per start)
//   base+330             the uninstaller steps test's ZULServer (127.0.0.233)
//   base+422 .. base+425 peer playback: chain test, benchmark, program test,
//                        media-control kind
//   base+499             a port nothing ever listens on
//   base+600 .. base+602 browser test servers: nginx, tinyproxy, FTP
//   base+610 .. base+629 FTP passive ports of the browser test servers
//   base+640, base+641   silent servers of the stalled-server playback test
//   base+650, base+651   the web view's page server (nginx) and its silent server
//   base+660 .. base+666 secure transfer test servers: https (good, untrusted,
//                        wrong name, expired), plain http, proxy, https stream
//   base+770             the library tree icon test's users (127.0.0.190, .191)
#pragma once

#include <filesystem>
#include <string_view>

namespace zul::testkit {

[[nodiscard]] int PortBase();

// base + offset (see the list above).
[[nodiscard]] int TestPort(int offset);

// The port a test server script wrote as "name=port" into its ports file;
// TestPort(fallbackOffset) when the file or the line is missing.
[[nodiscard]] int ScriptPort(const std::filesystem::path& portsFile, std::string_view name,
                             int fallbackOffset);

} // namespace zul::testkit
