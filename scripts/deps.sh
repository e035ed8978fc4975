#!/usr/bin/env bash
# Cross-builds the third-party libraries that have no mingw-w64 package in Debian
# (libjpeg-turbo, mpg123's libmpg123, giflib, libarchive, libpng, and the web
# view's engine: NetSurf's libraries and browser core) from Debian's own source
# packages, static, for x86_64 and i686. zlib comes from libz-mingw-w64-dev.
# Idempotent: a library already installed under the prefix is skipped.
#   The folder (scripts/deps-dir.sh: a cache outside the checkout, keyed by the
#   source versions and the toolchain) holds src/ and one prefix per arch.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS=$("$ROOT/scripts/deps-dir.sh")
mkdir -p "$DEPS/src"
DEPS=$(cd "$DEPS" && pwd)
JOBS=${ZUL_DEPS_JOBS:-$(nproc)}

exec 9>"$DEPS/.lock"
flock 9

fetch() {  # fetch <source package> <unpacked dir glob>
  local pkg=$1 v
  cd "$DEPS/src"
  if ! compgen -G "$2" >/dev/null; then
    # The mirror may lack the .asc signature of some packages: download, then unpack unchecked.
    # (apt-get then reports an error even though the files it needs arrived.)
    # It may also lack a file of the newest version (a security update's
    # Debian changes): then the versions before it are tried, newest first.
    for v in "" $(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -Vr | tail -n +2); do
      rm -f ${pkg}_*.dsc
      apt-get source --download-only "$pkg${v:+=$v}" >/dev/null 2>&1 || true
      if ls ${pkg}_*.dsc >/dev/null 2>&1 &&
         dpkg-source --no-check -x "$(ls ${pkg}_*.dsc | head -n1)" >/dev/null 2>&1; then
        return 0
      fi
    done
    echo "deps: cannot fetch the source of $pkg" >&2
    exit 1
  fi
}

fetch libjpeg-turbo 'libjpeg-turbo-*/'
fetch mpg123 'mpg123-*/'
fetch giflib 'giflib-*/'
fetch libarchive 'libarchive-*/'
fetch libpng1.6 'libpng1.6-*/'
fetch netsurf 'netsurf-*/'
JPEG_SRC=$(ls -d "$DEPS"/src/libjpeg-turbo-*/ | head -n1)
MPG_SRC=$(ls -d "$DEPS"/src/mpg123-*/ | head -n1)
GIF_SRC=$(ls -d "$DEPS"/src/giflib-*/ | head -n1)
ARCHIVE_SRC=$(ls -d "$DEPS"/src/libarchive-*/ | head -n1)
PNG_SRC=$(ls -d "$DEPS"/src/libpng1.6-*/ | head -n1)
NS_SRC=$(ls -d "$DEPS"/src/netsurf-*/ | head -n1)
NS_SRC=${NS_SRC%/}

# The core's line layout took a split part that reaches the line's end to the
# pixel as one that does not fit (while a whole box of that width fits) and
# left the line empty: a list item's marker then stood alone above its text.
# A part fits when it is no wider than the line, as a whole box does.
LY=$NS_SRC/netsurf/content/handlers/html/layout.c
sed -i 's/x1 - x0 <= x + space_before + w)/x1 - x0 < x + space_before + w)/' "$LY"

# The tree builder's scans of its element stack and the layout's recursion
# grow with the nesting of a page: past a depth of 256, a start tag is
# dropped (what it holds goes to the element at that depth), but for the
# elements that hold no other elements (empty ones, and those of raw text
# that also switch the tokeniser). Its list of formatting elements to reopen
# keeps the last 16 after a marker, so that a page that has them closed and
# reopened over and over does not reopen every one it ever opened.
TB=$NS_SRC/libhubbub/src/treebuilder/treebuilder.c
if ! grep -q 'HUBBUB_MAX_NESTING' "$TB"; then
  patch -s -p1 -d "$NS_SRC/libhubbub" <<'PATCH'
--- a/src/treebuilder/treebuilder.c
+++ b/src/treebuilder/treebuilder.c
@@ -333,6 +333,26 @@
 
 	assert((signed) treebuilder->context.current_node >= 0);
 
+#define HUBBUB_MAX_NESTING 256
+#define HUBBUB_MAX_FORMATTING 16
+	if (token->type == HUBBUB_TOKEN_START_TAG &&
+			treebuilder->context.current_node >=
+			HUBBUB_MAX_NESTING) {
+		switch (element_type_from_name(treebuilder,
+				&token->data.tag.name)) {
+		case AREA: case BASE: case BASEFONT: case BGSOUND: case BR:
+		case COL: case COMMAND: case EMBED: case FRAME: case HR:
+		case IMAGE: case IMG: case INPUT: case ISINDEX: case LINK:
+		case META: case PARAM: case SPACER: case WBR:
+		case IFRAME: case NOEMBED: case NOFRAMES: case NOSCRIPT:
+		case PLAINTEXT: case SCRIPT: case STYLE: case TEXTAREA:
+		case TITLE: case XMP:
+			break;
+		default:
+			return HUBBUB_OK;
+		}
+	}
+
 /* A slightly nasty debugging hook, but very useful */
 #ifdef NDEBUG
 # define mode(x) \
@@ -1372,6 +1392,36 @@
 
 	treebuilder->context.formatting_list_end = entry;
 
+	/* Past HUBBUB_MAX_FORMATTING entries after the last marker, the
+	 * earliest goes: a page that has them reopened over and over
+	 * (<p><b></p> again and again) gets a few reopened each time, not
+	 * all it ever opened. */
+	if (!is_scoping_element(type)) {
+		formatting_list_entry *first = entry;
+		uint32_t count = 1;
+
+		while (first->prev != NULL &&
+				!is_scoping_element(first->prev->details.type)) {
+			first = first->prev;
+			if (++count > HUBBUB_MAX_FORMATTING)
+				break;
+		}
+
+		if (count > HUBBUB_MAX_FORMATTING) {
+			hubbub_ns ons;
+			element_type otype;
+			void *onode;
+			uint32_t oindex;
+			hubbub_error error = formatting_list_remove(
+					treebuilder, first, &ons, &otype,
+					&onode, &oindex);
+			if (error != HUBBUB_OK)
+				return error;
+			treebuilder->tree_handler->unref_node(
+					treebuilder->tree_handler->ctx, onode);
+		}
+	}
+
 	return HUBBUB_OK;
 }
 
PATCH
fi

# A formatting element reopened over and over with the same attributes is
# kept three times after the last marker, as browsers keep it: the list
# entries hold a key of their start tag's attributes, and the fourth alike
# puts out the earliest (as the bound of 16 above puts out the earliest of
# all, through the same removal).
IB=$NS_SRC/libhubbub/src/treebuilder/in_body.c
if ! grep -q 'formatting_attrs_key' "$IB"; then
  patch -s -p1 -d "$NS_SRC/libhubbub" <<'PATCH'
--- a/src/treebuilder/in_body.c
+++ b/src/treebuilder/in_body.c
@@ -754,6 +754,30 @@
 }
 
 /**
+ * Key of a start tag's attributes, the same for the same attributes (names,
+ * namespaces and values) in any order
+ */
+static uint32_t formatting_attrs_key(const hubbub_tag *tag)
+{
+	uint32_t key = tag->n_attributes, i;
+	size_t j;
+
+	for (i = 0; i < tag->n_attributes; i++) {
+		const hubbub_attribute *a = &tag->attributes[i];
+		uint32_t h = 2166136261u ^ (uint32_t) a->ns;
+
+		for (j = 0; j < a->name.len; j++)
+			h = (h ^ a->name.ptr[j]) * 16777619u;
+		h = (h ^ 0xff) * 16777619u;
+		for (j = 0; j < a->value.len; j++)
+			h = (h ^ a->value.ptr[j]) * 16777619u;
+		key += h * 2u + 1u;
+	}
+
+	return key;
+}
+
+/**
  * Process an "a" start tag as if in "in body"
  *
  * \param treebuilder  The treebuilder instance
@@ -825,6 +849,8 @@
 		treebuilder->context.element_stack[
 		treebuilder->context.current_node].node);
 
+	treebuilder->context.formatting_attrs =
+			formatting_attrs_key(&token->data.tag);
 	err = formatting_list_append(treebuilder, token->data.tag.ns, A, 
 		treebuilder->context.element_stack[
 			treebuilder->context.current_node].node, 
@@ -878,6 +904,8 @@
 		treebuilder->context.element_stack[
 		treebuilder->context.current_node].node);
 
+	treebuilder->context.formatting_attrs =
+			formatting_attrs_key(&token->data.tag);
 	err = formatting_list_append(treebuilder, token->data.tag.ns, type, 
 		treebuilder->context.element_stack[
 		treebuilder->context.current_node].node, 
@@ -944,6 +972,8 @@
 		treebuilder->context.element_stack[
 		treebuilder->context.current_node].node);
 
+	treebuilder->context.formatting_attrs =
+			formatting_attrs_key(&token->data.tag);
 	err = formatting_list_append(treebuilder, token->data.tag.ns, NOBR, 
 		treebuilder->context.element_stack[
 		treebuilder->context.current_node].node, 
@@ -1687,7 +1717,7 @@
 		hubbub_ns ons;
 		element_type otype;
 		void *onode;
-		uint32_t oindex;
+		uint32_t oindex, attrs;
 
 		/* 1 */
 		err = aa_find_and_validate_formatting_element(treebuilder,
@@ -1827,6 +1857,7 @@
 		stack[furthest_block + 1].node = clone_appended;
 
 		/* 11 */
+		attrs = entry->attrs;
 		err = formatting_list_remove(treebuilder, entry,
 				&ons, &otype, &onode, &oindex);
 		assert(err == HUBBUB_OK);
@@ -1834,6 +1865,7 @@
 		treebuilder->tree_handler->unref_node(
 				treebuilder->tree_handler->ctx,	onode);
 
+		treebuilder->context.formatting_attrs = attrs;
 		err = formatting_list_insert(treebuilder,
 				bookmark.prev, bookmark.next,
 				ons, otype, clone_appended, furthest_block + 1);
--- a/src/treebuilder/internal.h
+++ b/src/treebuilder/internal.h
@@ -63,6 +63,8 @@
 
 	uint32_t stack_index;		/**< Index into element stack */
 
+	uint32_t attrs;			/**< Key of the start tag's attributes */
+
 	struct formatting_list_entry *prev;	/**< Previous in list */
 	struct formatting_list_entry *next;	/**< Next in list */
 } formatting_list_entry;
@@ -108,6 +110,9 @@
 					* be foster parented */
 
 	bool frameset_ok;		/**< Whether to process a frameset */
+
+	uint32_t formatting_attrs;	/**< Attributes key of the next entry
+					 * of the formatting list */
 } hubbub_treebuilder_context;
 
 /**
--- a/src/treebuilder/treebuilder.c
+++ b/src/treebuilder/treebuilder.c
@@ -1358,6 +1358,26 @@
 
 
 /**
+ * Remove an entry from the list of active formatting elements and drop the
+ * list's reference to its node
+ */
+static hubbub_error formatting_list_drop(hubbub_treebuilder *treebuilder,
+		formatting_list_entry *entry)
+{
+	hubbub_ns ns;
+	element_type type;
+	void *node;
+	uint32_t index;
+	hubbub_error error = formatting_list_remove(treebuilder, entry,
+			&ns, &type, &node, &index);
+
+	if (error == HUBBUB_OK)
+		treebuilder->tree_handler->unref_node(
+				treebuilder->tree_handler->ctx, node);
+	return error;
+}
+
+/**
  * Append an element to the end of the list of active formatting elements
  *
  * \param treebuilder  Treebuilder instance containing list
@@ -1381,6 +1401,8 @@
 	entry->details.type = type;
 	entry->details.node = node;
 	entry->stack_index = stack_index;
+	entry->attrs = treebuilder->context.formatting_attrs;
+	treebuilder->context.formatting_attrs = 0;
 
 	entry->prev = treebuilder->context.formatting_list_end;
 	entry->next = NULL;
@@ -1392,6 +1414,32 @@
 
 	treebuilder->context.formatting_list_end = entry;
 
+	/* Three alike are kept: with three entries after the last marker of
+	 * the same namespace, type and attributes (held as a key of them) the
+	 * earliest of those goes, so that a page that keeps reopening the same
+	 * element reopens it three times at most. */
+	if (!is_scoping_element(type)) {
+		formatting_list_entry *e, *earliest = NULL;
+		uint32_t alike = 0;
+
+		for (e = entry->prev; e != NULL &&
+				!is_scoping_element(e->details.type);
+				e = e->prev) {
+			if (e->details.ns == ns && e->details.type == type &&
+					e->attrs == entry->attrs) {
+				earliest = e;
+				alike++;
+			}
+		}
+
+		if (alike >= 3) {
+			hubbub_error error = formatting_list_drop(
+					treebuilder, earliest);
+			if (error != HUBBUB_OK)
+				return error;
+		}
+	}
+
 	/* Past HUBBUB_MAX_FORMATTING entries after the last marker, the
 	 * earliest goes: a page that has them reopened over and over
 	 * (<p><b></p> again and again) gets a few reopened each time, not
@@ -1408,17 +1456,10 @@
 		}
 
 		if (count > HUBBUB_MAX_FORMATTING) {
-			hubbub_ns ons;
-			element_type otype;
-			void *onode;
-			uint32_t oindex;
-			hubbub_error error = formatting_list_remove(
-					treebuilder, first, &ons, &otype,
-					&onode, &oindex);
+			hubbub_error error = formatting_list_drop(
+					treebuilder, first);
 			if (error != HUBBUB_OK)
 				return error;
-			treebuilder->tree_handler->unref_node(
-					treebuilder->tree_handler->ctx, onode);
 		}
 	}
 
@@ -1460,6 +1501,8 @@
 	entry->details.type = type;
 	entry->details.node = node;
 	entry->stack_index = stack_index;
+	entry->attrs = treebuilder->context.formatting_attrs;
+	treebuilder->context.formatting_attrs = 0;
 
 	entry->prev = prev;
 	entry->next = next;
PATCH
fi

# NetSurf's core includes libcurl's header from the fetcher table even when
# it is built without libcurl; the include is made to follow the same switch.
if ! grep -B1 '^#include "content/fetchers/curl.h"$' "$NS_SRC/netsurf/content/fetch.c" | grep -q WITH_CURL; then
  sed -i 's|^#include "content/fetchers/curl.h"$|#ifdef WITH_CURL\n&\n#endif|' "$NS_SRC/netsurf/content/fetch.c"
fi

# A page whose object is itself an HTML document (an <object> with a data:
# address of type text/html) made the core read the object's layout before
# there was one (a null pointer in its text selection): such a selection ends
# at nothing until the layout exists.
TS=$NS_SRC/netsurf/content/handlers/html/textselection.c
if grep -q '= selection_label_subtree(html->layout, root_idx);$' "$TS"; then
  sed -i 's|= selection_label_subtree(html->layout, root_idx);$|= html->layout ? selection_label_subtree(html->layout, root_idx) : 0;|' "$TS"
fi

# A form control outside any form (an <input> with no <form> around it) was
# never freed: a form frees its own controls, and such a control belongs to
# its box alone. The box is marked as its owner when it is made and frees it
# with itself (a form's control is never read there: the forms go first), or
# when it is dropped (a hidden input); an input button keeps the control its
# input made instead of making another.
BM=$NS_SRC/netsurf/content/handlers/html/box_manipulate.c
if ! grep -q 'A form control of no form is its box' "$BM"; then
  patch -s -p1 -d "$NS_SRC/netsurf" <<'PATCH'
--- a/content/handlers/html/box.h
+++ b/content/handlers/html/box.h
@@ -86,7 +86,8 @@
 	REPLACE_DIM = 1 << 9,	/* replaced element has given dimensions */
 	IFRAME      = 1 << 10,	/* box contains an iframe */
 	CONVERT_CHILDREN = 1 << 11,  /* wanted children converting */
-	IS_REPLACED = 1 << 12	/* box is a replaced element */
+	IS_REPLACED = 1 << 12,	/* box is a replaced element */
+	GADGET_OWNED = 1 << 13	/* gadget is of no form: the box frees it */
 } box_flags;
 
 
--- a/content/handlers/html/box_construct.c
+++ b/content/handlers/html/box_construct.c
@@ -631,6 +631,8 @@
 				     convert_children) == false) {
 		return false;
 	}
+	if (box->gadget != NULL && box->gadget->form == NULL)
+		box->flags |= GADGET_OWNED;
 
 	/* Handle the :before pseudo element */
 	if (!(box->flags & IS_REPLACED)) {
@@ -646,9 +648,12 @@
 		box->styles = NULL;
 		box->style = NULL;
 
-		/* Invalidate associated gadget, if any */
+		/* Invalidate associated gadget, if any (one of no form is
+		 * held by nothing else: it goes) */
 		if (box->gadget != NULL) {
 			box->gadget->box = NULL;
+			if (box->gadget->form == NULL)
+				form_free_control(box->gadget);
 			box->gadget = NULL;
 		}
 
--- a/content/handlers/html/box_manipulate.c
+++ b/content/handlers/html/box_manipulate.c
@@ -71,6 +71,14 @@
 		dom_node_unref(b->node);
 	}
 
+	/* A form control of no form is its box's alone (a form frees its
+	 * own): it goes with the box. */
+	if ((b->flags & GADGET_OWNED) && !(b->flags & CLONE) &&
+			b->gadget != NULL) {
+		form_free_control(b->gadget);
+		b->gadget = NULL;
+	}
+
 	if (b->scroll_x != NULL) {
 		data = scrollbar_get_data(b->scroll_x);
 		scrollbar_destroy(b->scroll_x);
@@ -234,8 +242,10 @@
 void box_free_box(struct box *box)
 {
 	if (!(box->flags & CLONE)) {
-		if (box->gadget)
+		if (box->gadget) {
 			form_free_control(box->gadget);
+			box->gadget = NULL;
+		}
 		if (box->scroll_x != NULL)
 			scrollbar_destroy(box->scroll_x);
 		if (box->scroll_y != NULL)
--- a/content/handlers/html/box_special.c
+++ b/content/handlers/html/box_special.c
@@ -792,7 +792,10 @@
 {
 	struct form_control *gadget;
 
-	gadget = html_forms_get_control_for_node(content->forms, n);
+	/* An input button has its control already (made again, one of no
+	 * form would be a second one) */
+	gadget = box->gadget != NULL ? box->gadget :
+			html_forms_get_control_for_node(content->forms, n);
 	if (!gadget)
 		return false;
 
PATCH
fi

# The mark drawn for an object that cannot be shown (U+FFFC) was measured
# and drawn with the size of a pointer, reading past the three bytes of its
# text: the text is made an array, whose size is its own.
RD=$NS_SRC/netsurf/content/handlers/html/redraw.c
if grep -q 'const char \*obj = "\\xef\\xbf\\xbc";' "$RD"; then
  sed -i 's|const char \*obj = "\\xef\\xbf\\xbc";|const char obj[] = "\\xef\\xbf\\xbc";|' "$RD"
fi

# libnsutils' base64 decoder (data: addresses of a page) read before its
# input when it was shorter than two bytes, and its check for room in the
# output wrapped around below three bytes, writing past them.
B64=$NS_SRC/libnsutils/src/base64.c
if grep -q 'if (opidx >= (decoded_len - 3)) {' "$B64"; then
  sed -i -e "s|if (input\[input_length - 1\] == '=')|if (input_length > 0 \&\& input[input_length - 1] == '=')|" \
    -e "s|if (input\[input_length - 2\] == '=')|if (input_length > 1 \&\& input[input_length - 2] == '=')|" \
    -e 's|if (opidx >= (decoded_len - 3)) {|if (opidx + 3 > decoded_len) {|' "$B64"
fi

# A data: address whose type is shorter than ";base64" was compared from
# before its start.
DF=$NS_SRC/netsurf/content/fetchers/data.c
if grep -q 'if (strcmp(c->mimetype + strlen(c->mimetype) - 7, ";base64") == 0) {' "$DF"; then
  sed -i 's|if (strcmp(c->mimetype + strlen(c->mimetype) - 7, ";base64") == 0) {|if (strlen(c->mimetype) >= 7 \&\& strcmp(c->mimetype + strlen(c->mimetype) - 7, ";base64") == 0) {|' "$DF"
fi

# libcss took the rule a ruleset opened inside for an @media rule, whatever
# it was: a ruleset that opened in the block of a @page rule or of another
# ruleset (as a broken sheet can make it) was linked into that rule as into
# a media block, written past its end. Such a ruleset is now an error, which
# the parser skips as it does any other broken rule.
LS=$NS_SRC/libcss/src/parse/language.c
if ! grep -q 'parent_rule != NULL && parent_rule->type != CSS_RULE_MEDIA' "$LS"; then
  sed -i '/^css_error handleStartRuleset(/,/^}/s|^\t\tparent_rule = cur->data;$|&\n\tif (parent_rule != NULL \&\& parent_rule->type != CSS_RULE_MEDIA)\n\t\treturn CSS_INVALID;|' "$LS"
  grep -q 'parent_rule != NULL && parent_rule->type != CSS_RULE_MEDIA' "$LS" ||
    { echo "deps: libcss's ruleset check did not apply" >&2; exit 1; }
fi

# libcss kept a line height given as a percentage or in ems (an ex is made
# ems) as it stood, and the layout took it of each element's own font size:
# under a body of 125% or 1.25em, a heading's lines were 125% of the
# heading's larger font. Such a height is turned into a length at the element
# that gives it, of that element's font size (in its unit), and its children
# inherit the length; a number stays a factor of each element's own size.
CP=$NS_SRC/libcss/src/select/computed.c
if ! grep -q 'A percentage or an em is of the element.s own font$' "$CP"; then
  patch -s -p1 -d "$NS_SRC/libcss" <<'PATCH'
--- a/src/select/computed.c
+++ b/src/select/computed.c
@@ -1540,6 +1540,19 @@
 			length = FMUL(length, ex_size->value);
 			unit = ex_size->unit;
 		}
+		if (unit == CSS_UNIT_PCT || unit == CSS_UNIT_EM) {
+			/* A percentage or an em is of the element's own font
+			 * size, which is absolute by now: the length it makes
+			 * is what the element's children inherit. */
+			css_fixed size = 0;
+			css_unit size_unit = CSS_UNIT_PX;
+
+			get_font_size(style, &size, &size_unit);
+			length = FMUL(length, size);
+			if (unit == CSS_UNIT_PCT)
+				length = FDIV(length, F_100);
+			unit = size_unit;
+		}
 
 		error = set_line_height(style, type, length, unit);
 		if (error != CSS_OK)
PATCH
fi

# The layout turned a length into pixels by a factor a unit rounded to
# whole pixels: 1pt came to 1px, not 4/3. Font sizes are kept in points, so
# a line height made of one (a percentage, above) lost a quarter: a line
# height in an absolute unit is converted whole, as font sizes are.
LY=$NS_SRC/netsurf/content/handlers/html/layout.c
if ! grep -q 'converted whole, not by a factor rounded' "$LY"; then
  patch -s -p1 -d "$NS_SRC/netsurf" <<'PATCH'
--- a/content/handlers/html/layout.c
+++ b/content/handlers/html/layout.c
@@ -3076,6 +3076,15 @@
 
 		if (lhtype != CSS_LINE_HEIGHT_NUMBER)
 			line_height = FDIV(line_height, F_100);
+	} else if (lhunit == CSS_UNIT_PT || lhunit == CSS_UNIT_PC ||
+			lhunit == CSS_UNIT_IN || lhunit == CSS_UNIT_CM ||
+			lhunit == CSS_UNIT_MM || lhunit == CSS_UNIT_Q) {
+		/* An absolute length (a font size's percentage is in
+		 * points) is converted whole, not by a factor rounded
+		 * to whole pixels per unit. */
+		line_height = nscss_pixels_css_to_physical(FDIV(FMUL(
+				nscss_len2pt(len_ctx, lhvalue, lhunit),
+				F_96), F_72));
 	} else {
 		assert(lhunit != CSS_UNIT_PCT);
 
PATCH
fi

# The core dropped the fraction of a line's height: a height of 125% of a
# 90% font (17.99 pixels in its fixed point) made lines of 17, and a page of
# such lines drifted up a pixel a line against other browsers. The height is
# rounded to the nearest pixel.
LY=$NS_SRC/netsurf/content/handlers/html/layout.c
if grep -q '^	return FIXTOINT(line_height);$' "$LY"; then
  sed -i '/^static int line_height(/,/^}/s|^	return FIXTOINT(line_height);$|	return FIXTOINT(line_height + F_0_5);|' "$LY"
fi

# What the web view's frontend builds against and ships with, the same for
# every target: the core's headers (its public ones and those of the content
# handlers and utilities a frontend reaches), the style sheets and texts the
# core loads as resources, and the licence and copyright of the engine.
NS_SHARE=$DEPS/netsurf
if [ ! -f "$NS_SHARE/share/Messages" ]; then
  rm -rf "$NS_SHARE" && mkdir -p "$NS_SHARE/include" "$NS_SHARE/share"
  ( cd "$NS_SRC/netsurf" && find . -name '*.h' -not -path './frontends/*' -not -path './test/*' |
      tar -cf - -T - ) | tar -xf - -C "$NS_SHARE/include"
  for f in default.css quirks.css adblock.css internal.css; do
    cp "$NS_SRC/netsurf/resources/$f" "$NS_SHARE/share/$f"
  done
  # The core's own English texts ("key:text" lines; those of NetSurf's other
  # frontends are left out).
  LC_ALL=C sed -n 's/^en\.all\.//p' "$NS_SRC/netsurf/resources/FatMessages" >"$NS_SHARE/share/Messages.tmp"
  cp "$NS_SRC/netsurf/COPYING" "$NS_SHARE/share/COPYING"
  cp "$NS_SRC/debian/copyright" "$NS_SHARE/share/copyright"
  dpkg-parsechangelog -l "$NS_SRC/debian/changelog" -S Version >"$NS_SHARE/share/version"
  mv "$NS_SHARE/share/Messages.tmp" "$NS_SHARE/share/Messages"
fi

# NetSurf's libraries, each with its own build system, then its core with
# ours (scripts/netsurf-core.mk). The libraries' warnings are not errors
# here: a newer compiler than theirs warns of more.
build_netsurf() {  # build_netsurf <prefix> <build dir> <host triplet> <cc> <ar> <extra include dirs> [cflags]
  local P=$1 B=$2 H=$3 CCX=$4 ARX=$5 INC=$6 XCFLAGS=${7:-} lib
  for lib in libwapcaplet libparserutils libhubbub libcss libdom libnsutils libnsgif libnsbmp libutf8proc; do
    [ -f "$P/lib/$lib.a" ] && continue
    rm -rf "$B/$lib" && cp -a "$NS_SRC/$lib" "$B/$lib"
    # mingw has no iconv: the input filter uses the library's own codecs
    # (UTF-8, UTF-16, the ISO 8859 and Windows code pages). libdom without
    # its XML parser bindings: pages are HTML.
    CFLAGS="$XCFLAGS -DWITHOUT_ICONV_FILTER" make -C "$B/$lib" install -j"$JOBS" \
      HOST=$H CC="$CCX" AR="$ARX" CCACHE= NSSHARED="$NS_SRC/buildsystem" PREFIX="$P" \
      PKGCONFIG="PKG_CONFIG_LIBDIR=$P/lib/pkgconfig pkg-config" WARNFLAGS='-Wall -W -Wno-error' \
      WITH_EXPAT_BINDING=no WITH_LIBXML_BINDING=no >"$B/$lib.log" 2>&1
  done
  if [ ! -f "$P/lib/libnetsurf.a" ]; then
    mkdir -p "$B/netsurf"
    make -C "$NS_SRC/netsurf" -f "$ROOT/scripts/netsurf-core.mk" -j"$JOBS" O="$B/netsurf" CC="$CCX" AR="$ARX" \
      PREFIX="$P" EXTRA_INC="$INC" CFLAGS="$XCFLAGS" >"$B/netsurf.log" 2>&1
    install -D -m644 "$B/netsurf/libnetsurf.a" "$P/lib/libnetsurf.a"
  fi
}

build_arch() {  # build_arch <x86_64|i686>
  local A=$1 T P B PROC CPU
  T=$A-w64-mingw32
  P=$DEPS/$A
  B=$DEPS/build-$A
  mkdir -p "$P" "$B"
  if [ "$A" = x86_64 ]; then PROC=AMD64; CPU=x86-64; else PROC=x86; CPU=generic_fpu; fi

  # The CMake builds use Ninja: each of libarchive's hundreds of configure
  # checks starts a build tool, and make takes several times longer to start.
  if [ ! -f "$P/lib/libjpeg.a" ]; then
    cmake -S "$JPEG_SRC" -B "$B/jpeg" -G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$PROC \
      -DCMAKE_C_COMPILER=$T-gcc-posix -DCMAKE_RC_COMPILER=$T-windres -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$P" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF >"$B/jpeg.log" 2>&1
    cmake --build "$B/jpeg" -j"$JOBS" >>"$B/jpeg.log" 2>&1
    cmake --install "$B/jpeg" >>"$B/jpeg.log" 2>&1
    echo "deps: libjpeg-turbo for $A"
  fi

  # NetSurf beside the configure-bound builds below (it wants libjpeg's
  # headers; libpng first, for its core).
  (
    if [ ! -f "$P/lib/libpng.a" ]; then
      cmake -S "$PNG_SRC" -B "$B/png" -G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$PROC \
        -DCMAKE_C_COMPILER=$T-gcc-posix -DCMAKE_RC_COMPILER=$T-windres -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$P" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
        -DCMAKE_FIND_ROOT_PATH=/usr/$T -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
        -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY >"$B/png.log" 2>&1
      cmake --build "$B/png" -j"$JOBS" >>"$B/png.log" 2>&1
      cmake --install "$B/png" >>"$B/png.log" 2>&1
      echo "deps: libpng for $A"
    fi
    # The headers of Windows XP, as NetSurf's own Windows build has them: the
    # core brings its own inet_pton, which the i686 headers of later Windows
    # declare with another calling convention.
    build_netsurf "$P" "$B" $T $T-gcc-posix $T-ar "$ROOT/platform/webview/engine/iconv" \
      "-D_WIN32_WINNT=0x0501 -DWINVER=0x0501"
    echo "deps: NetSurf for $A"
  ) &
  local ns=$!

  if [ ! -f "$P/lib/libmpg123.a" ]; then
    mkdir -p "$B/mpg123"
    ( cd "$B/mpg123"
      "$MPG_SRC/configure" --host=$T CC=$T-gcc-posix --prefix="$P" --enable-static --disable-shared \
        --disable-modules --with-cpu=$CPU --with-audio=dummy --with-default-audio=dummy \
        --enable-network=no --disable-dependency-tracking >../mpg123.log 2>&1
      make -j"$JOBS" src/libmpg123/libmpg123.la >>../mpg123.log 2>&1
      make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA \
        lib_LTLIBRARIES=src/libmpg123/libmpg123.la nodist_include_HEADERS=src/libmpg123/mpg123.h \
        pkgconfig_DATA=libmpg123.pc >>../mpg123.log 2>&1 )
    echo "deps: libmpg123 for $A"
  fi

  if [ ! -f "$P/lib/libgif.a" ]; then
    rm -rf "$B/giflib" && cp -a "$GIF_SRC" "$B/giflib"
    make -C "$B/giflib" -j"$JOBS" libgif.a CC=$T-gcc-posix AR=$T-ar >"$B/giflib.log" 2>&1
    install -D -m644 "$B/giflib/gif_lib.h" "$P/include/gif_lib.h"
    install -D -m644 "$B/giflib/libgif.a" "$P/lib/libgif.a"
    echo "deps: giflib for $A"
  fi

  # libarchive for the RAR reader only: no outside compression or crypto
  # library, no programs; static, without its own DLL exports.
  if [ ! -f "$P/lib/libarchive_static.a" ]; then
    cmake -S "$ARCHIVE_SRC" -B "$B/archive" -G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$PROC \
      -DCMAKE_C_COMPILER=$T-gcc-posix -DCMAKE_RC_COMPILER=$T-windres -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$P" -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
      -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF -DENABLE_LIBB2=OFF \
      -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_ZLIB=OFF \
      -DENABLE_BZip2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF \
      -DENABLE_LIBGCC=OFF -DENABLE_ICONV=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF \
      -DPOSIX_REGEX_LIB=NONE -DENABLE_WERROR=OFF >"$B/archive.log" 2>&1
    # Only the objects that reading RAR archives links (the reader, its
    # decoders, and the entry and string code they call): the other hundred
    # of the library's writers and formats took most of its build time.
    local o objs=()
    for o in archive_acl archive_blake2s_ref archive_blake2sp_ref archive_check_magic archive_entry \
             archive_entry_sparse archive_entry_xattr archive_ppmd7 archive_read archive_read_open_filename \
             archive_read_support_format_rar archive_read_support_format_rar5 archive_string \
             archive_string_sprintf archive_util archive_virtual archive_windows; do
      objs+=("libarchive/CMakeFiles/archive_static.dir/$o.c.obj")
    done
    cmake --build "$B/archive" -j"$JOBS" --target "${objs[@]}" >>"$B/archive.log" 2>&1
    rm -f "$B/archive/libarchive_static.a"
    ( cd "$B/archive" && $T-ar rcs libarchive_static.a "${objs[@]}" )
    install -D -m644 "$B/archive/libarchive_static.a" "$P/lib/libarchive_static.a"
    install -D -m644 "$ARCHIVE_SRC/libarchive/archive.h" "$P/include/archive.h"
    install -D -m644 "$ARCHIVE_SRC/libarchive/archive_entry.h" "$P/include/archive_entry.h"
    echo "deps: libarchive for $A"
  fi
  wait $ns
}

# The web engine built for this machine with clang, for the web view's fuzz
# targets: AddressSanitizer and the fuzzer's coverage, as the native flavour
# builds its own libraries (UndefinedBehaviorSanitizer checks our code, not
# the engine's). The system's C library has the feature macros of POSIX.
build_native() {
  local P=$DEPS/native B=$DEPS/build-native
  mkdir -p "$P" "$B"
  build_netsurf "$P" "$B" "$(clang -dumpmachine)" clang ar "" \
    "-O1 -g1 -fno-omit-frame-pointer -fsanitize=address -fsanitize=fuzzer-no-link -D_BSD_SOURCE -D_DEFAULT_SOURCE -D_XOPEN_SOURCE=700 -D_POSIX_C_SOURCE=200809L"
  echo "deps: NetSurf for the native fuzz targets"
}

# The two architectures build side by side: much of the time goes to the
# libraries' configure checks, which keep one processor busy at most.
build_arch x86_64 &
x64=$!
build_arch i686 &
x86=$!
build_native &
native=$!
failed=0
wait $x64 || failed=1
wait $x86 || failed=1
wait $native || failed=1
if [ $failed = 1 ]; then
  echo "deps: a library failed to build; its log is in $DEPS/build-<arch>/" >&2
  exit 1
fi
echo "deps: ready in $DEPS"
