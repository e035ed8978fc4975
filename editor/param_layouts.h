// The Custom records of the control kinds as their parameter dialogs see them:
// for each kind with a dialog, its fields in record order (what the field is,
// the caption it carries, the file title or message-editor caption of its
// button, the items of its list). A record is read into one value per field
// and written back from them in the same order, so a dialog closed with Ok and
// no change gives the record it was opened on (paths in their '#' form).
//
// A record that does not fit the kind's fields (a count that is no number, a
// message list that runs past the record's end, parameters left over) is
// refused with the reason: the editor reports it and leaves it as it stands
// rather than writing a record it could not read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::editor {

enum class FieldType {
    Flag,     // check box: 0 or 1
    Path,     // picture or font file: shown in full, written in the '#' form
    Text,     // a text as typed
    Number,   // a whole number within the field's range
    Choice,   // position in a fixed list (-1 none)
    Radio,    // position in a radio group
    Link,     // another control of the page: its index, the count for "None"
    PageName, // a section of the site description, chosen or typed
    Messages, // an outgoing site-message list
    Keep,     // carried through unchanged (not shown)
};

struct FieldSpec {
    FieldType type = FieldType::Text;
    std::string caption;            // the field's label, check box or button caption
    std::string title;              // file dialog title, or the message editor's caption
    std::vector<std::string> items; // list or radio items
    bool imageFilter = false;       // the file dialog offers the picture filter
    std::int32_t min = INT32_MIN, max = INT32_MAX;
    bool numericText = false; // a Text field that holds a number (shifts, steps)
    std::string def;          // the value of an empty record or field (else 0, empty, none)
    bool editable = false;    // a Link list whose text may also be typed
    bool fromFont = false;    // set by the form's font dialog, not typed
    bool emptyButton = false; // a Path field with "Empty" and "Create Thumb Path"
    // A last field that older records lack: a record without it reads as
    // empty, and an empty one is not written, so such a record goes back as it
    // came.
    bool optional = false;
};

struct KindLayout {
    std::string kindName;  // "_SFButton"
    std::string formClass; // "TsfButtonEditForm"
    std::string caption;   // "f. Button Edit Form"
    std::vector<FieldSpec> fields;
};

// The layout of a kind with a parameter dialog; null for the others.
[[nodiscard]] const KindLayout* LayoutOfKind(std::string_view kindName);
// Every kind with a dialog, in the order of the kind table.
[[nodiscard]] const std::vector<KindLayout>& KindLayouts();

struct MessageEntry {
    std::int32_t index = 0;
    bool isText = false;
    std::string templ;
    bool operator==(const MessageEntry& o) const {
        return index == o.index && isText == o.isText && templ == o.templ;
    }
};

struct FieldValue {
    std::string text; // every field but a message list (a number in decimal)
    std::vector<MessageEntry> messages;
};

struct ReadResult {
    std::vector<FieldValue> values;
    std::string error; // empty when the record was read
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Reads the whole Custom record text ("Custom{...}"); an empty record gives
// each field's default (0, empty, none).
[[nodiscard]] ReadResult ReadRecord(const KindLayout& layout, const std::string& customText);
// The record "Custom{...}" of the values, in field order.
[[nodiscard]] std::string WriteRecord(const KindLayout& layout, const std::vector<FieldValue>& values);

// What is wrong with a typed value for the field (empty when it may go into
// the record): numbers out of range or not whole, and characters the record
// format cannot carry (',', '{', '}').
[[nodiscard]] std::string CheckValue(const FieldSpec& field, const std::string& text);
// The same for a message template.
[[nodiscard]] std::string CheckTemplate(const std::string& templ);

// The leading decimal number of a text (sign allowed), 0 when it has none.
[[nodiscard]] std::int32_t LeadingNumber(std::string_view text);

// The site-message editor's split of a numeric lParam into its words and the
// join back: hi * 65536 + (lo & 0xFFFF) as a signed 32-bit value.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> SplitLParam(std::string_view text);
[[nodiscard]] std::int32_t JoinLParam(std::string_view hi, std::string_view lo);

} // namespace zul::editor
