/* The iconv interface the web engine's core converts text with, for mingw,
   which has none: a small converter on the Win32 code-page functions
   (iconv_win.cpp). It knows the encodings Windows has code pages for, by the
   names pages and the core use ("UTF-8", "UTF-16LE", "windows-1251",
   "ISO-8859-1", "KOI8-R", ...), and "//TRANSLIT" or "//IGNORE" after a name. */
#ifndef ZUL_WEBVIEW_ICONV_H
#define ZUL_WEBVIEW_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
