# Builds NetSurf's browser core, without a frontend, into libnetsurf.a; run by
# scripts/deps.sh from the unpacked source's netsurf/ folder:
#   make -C <netsurf> -f netsurf-core.mk O=<object dir> CC=... AR=... PREFIX=<deps prefix> \
#        EXTRA_INC="<dirs>" [OPT=-O2] [CFLAGS=...]
# The lists of sources are NetSurf's own makefiles', read here with the
# features the web view builds with: HTML, CSS, text and the pictures (GIF,
# BMP/ICO, JPEG, PNG); no script engine, no libcurl, no SVG or WebP; pages
# reach the core through the frontend's fetchers.

# Read by NetSurf's makefiles below: version.c and about.c wait for testament.h.
OBJROOT := $(O)
.DEFAULT_GOAL := all
NETSURF_USE_BMP := YES
NETSURF_USE_GIF := YES
NETSURF_USE_JPEG := YES
NETSURF_USE_PNG := YES
NETSURF_USE_WEBP := NO
NETSURF_USE_NSSVG := NO
NETSURF_USE_RSVG := NO
NETSURF_USE_ROSPRITE := NO
NETSURF_USE_VIDEO := NO
NETSURF_USE_DUKTAPE := NO
NETSURF_USE_CURL := NO
NETSURF_FS_BACKING_STORE := NO

include content/Makefile
include utils/Makefile
include utils/http/Makefile
include utils/nsurl/Makefile
include desktop/Makefile
# Saving whole pages (it needs POSIX regex) is a frontend feature the web
# view does without. (PDF export builds as the stubs the core links with.)
S_BROWSER := $(filter-out desktop/save_complete.c,$(S_BROWSER))
SRCS := $(S_CONTENT) $(S_FETCHERS) $(S_UTILS) $(S_HTTP) $(S_NSURL) $(S_DESKTOP) $(S_IMAGE) $(S_BROWSER)
OBJS := $(addprefix $(O)/,$(subst /,_,$(SRCS:.c=.o)))

OPT ?= -O2
DEFS := -DWITH_JPEG -DWITH_PNG -DWITH_BMP -DWITH_GIF -DWITH_UTF8PROC -DUTF8PROC_STATIC \
  -DNETSURF_UA_FORMAT_STRING='"NetSurf/%d.%d (%s)"' -DNETSURF_HOMEPAGE='"about:blank"' \
  -DNETSURF_LOG_LEVEL=WARNING -DNETSURF_BUILTIN_LOG_FILTER='"level:WARNING"' \
  -DNETSURF_BUILTIN_VERBOSE_FILTER='"level:VERBOSE"' -DSTMTEXPR=1
# The system's feature macros come with CFLAGS: a POSIX C library wants
# them, mingw's must not have them (the core then brings what it lacks, such
# as strndup).
CFLAGS_CORE := -std=c99 $(OPT) -U__STRICT_ANSI__ $(DEFS) -I. -Iinclude -Icontent/handlers -I$(O) $(addprefix -I,$(EXTRA_INC)) \
  -I$(PREFIX)/include -w $(CFLAGS)

all: $(O)/libnetsurf.a

$(O)/libnetsurf.a: $(OBJS)
	rm -f $@
	$(AR) rcs $@ $^

define compile
$(O)/$(subst /,_,$(1:.c=.o)): $(1) $(O)/testament.h
	$(CC) $(CFLAGS_CORE) -c -o $$@ $$<
endef
$(foreach s,$(SRCS),$(eval $(call compile,$(s))))

.PHONY: testament
testament: $(O)/testament.h

# The about: pages print where and by whom the core was built (NetSurf's
# script reads the user, the host and the date); a neutral testament keeps
# the build the same on every machine.
$(O)/testament.h:
	mkdir -p $(O)
	printf '%s\n' '#define NETSURF_REVISION_TESTAMENT "release"' '#define USERNAME ""' '#define GECOS ""' \
	  '#define WT_ROOT ""' '#define WT_HOSTNAME ""' '#define WT_COMPILEDATE ""' '#define WT_BRANCHPATH "release"' \
	  '#define WT_NO_GIT 1' '#define WT_REVID "release"' '#define WT_MODIFIED 0' \
	  '#define WT_MODIFICATIONS {{"",""}}' >$@
