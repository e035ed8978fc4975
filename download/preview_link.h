// What the preview window works out apart from its window: the link it is
// opened for (from the command line the URL catcher gives the program), the
// file its link is kept in, the time it shows, and its bars' positions.
#pragma once

#include <cstdint>
#include <string>

namespace zul::download {

// The link of a preview request: "/*URL:" gives the URL and "/*CONTENTTYPE:"
// the content type; "/*EXTENSION:", looked for after the content-type marker
// (in the whole text without one), replaces the content type. Each value runs
// to the next "/*" or the end of the text, trimmed of blanks; a missing
// marker gives an empty value.
struct PreviewLink {
    std::string url;
    std::string contentType;
};
[[nodiscard]] PreviewLink ParsePreviewCommand(const std::string& text);

// The location under which the preview's element is played: the URL, " Content
// Type: " and the content type.
[[nodiscard]] std::string PreviewLocation(const PreviewLink& link);

// The file the link is kept in: the folder, a backslash when it has none at
// its end, and the URL's file name ("%20" read as blanks). A URL without a
// file name, or with one that would not stay inside the folder (a name with
// "\\", "/" or control characters once its escapes are decoded, or one the
// library refuses), gives "Error.err" in the folder.
[[nodiscard]] std::string PreviewTarget(const std::string& folder, const std::string& url);
// The window's caption: "ZUL Preview - " and the URL's file name.
[[nodiscard]] std::string PreviewCaption(const std::string& url);

// The time label: with elapsed time chosen, or past the length, minutes
// (hours x 60 + minutes) and seconds on two digits each, joined by " :";
// otherwise "-" and the time still to play ("-02 :05").
[[nodiscard]] std::string PreviewTimeText(int hours, int minutes, int seconds, int lengthSeconds,
                                          bool elapsed);
// The position bar (0 to 100) for a position in seconds of a length.
[[nodiscard]] int PreviewPositionBar(int positionSeconds, int lengthSeconds);
// The volume bar stands upside down: 0 at full volume (65535), 100 silent.
[[nodiscard]] int VolumeBarPosition(std::uint16_t volume);
[[nodiscard]] std::uint16_t VolumeOfBar(int barPosition);

} // namespace zul::download
