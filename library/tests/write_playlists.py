#!/usr/bin/python3
# Writes M3U and PLS playlists with GNOME's playlist library (totem-plparser,
# through its GObject bindings), so that the playlist reader's tests read
# files another program wrote:
#   write_playlists.py <out-dir>
# The playlists list the same four entries: two files under the playlists'
# folder, a radio stream and a file without a title. The files need not exist.
import os
import sys

import gi

gi.require_version("TotemPlParser", "1.0")
from gi.repository import Gio, TotemPlParser  # noqa: E402

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
folder = Gio.File.new_for_path(out)

playlist = TotemPlParser.Playlist()


def add(uri, title):
    at = playlist.append()
    playlist.set_value(at, TotemPlParser.PARSER_FIELD_URI, uri)
    playlist.set_value(at, TotemPlParser.PARSER_FIELD_TITLE, title)


add(folder.get_child("Music").get_child("Band").get_child("one song.mp3").get_uri(), "Band - One Song")
add(folder.get_child("other.mp3").get_uri(), "Other")
add("http://radio.example:8000/night", "Night Radio")
add(folder.get_child("Cafe & Co.mp3").get_uri(), "")

parser = TotemPlParser.Parser()
for name, kind in (("totem.m3u", TotemPlParser.ParserType.M3U),
                   ("totem-dos.m3u", TotemPlParser.ParserType.M3U_DOS),
                   ("totem.pls", TotemPlParser.ParserType.PLS)):
    if not parser.save(playlist, folder.get_child(name), "Test list", kind):
        sys.exit("write_playlists: " + name + " was not written")
