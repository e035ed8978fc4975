// Every operation on an arbitrary text must stay inside it (the sanitizers
// watch), and a record written from plain values must read back the same.
#include "core/util/string_params.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Exercise(const std::string& text, int a, int b) {
    TIStringParams p(text);
    int count = p.GetParamsCount();
    for (int i = 0; i <= count + 1; ++i) {
        const char* s = p.GetNextParam();
        if (s) {
            // A nested record is read by a second object.
            TIStringParams inner{std::string(s)};
            (void)inner.GetParamsCount();
            while (inner.GetNextParam()) {
            }
        }
    }
    (void)p.GetParam(a);
    (void)p.GetNextParamInt();
    (void)p.GetNextParamDouble();
    TIStringParams q(p);
    q.ReplaceParam(a, "v", false);
    (void)q.GetNextParam();
    q.ReplaceParam(b, "", true);
    (void)q.GetParamsCount();
    q.SetParamAtLast("z");
    (void)q.GetParam(b);
    (void)TIStringParams::FindEndSeparator(text, a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    int a = static_cast<std::int8_t>(data[0]);
    int b = static_cast<std::int8_t>(data[1]);
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    Exercise(text, a, b);

    // Values without separators or braces, split at a byte the input picks.
    std::vector<std::string> values;
    std::string cur;
    for (char c : text) {
        if (c == ',' || c == '{' || c == '}' || c == '\0') continue;
        if (static_cast<unsigned char>(c) == data[0]) {
            values.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    values.push_back(cur);
    TIStringParams w("Rec");
    for (const auto& v : values)
        w.SetNextParam(v);
    w.End();
    TIStringParams r{std::string(w)};
    bool oneEmpty = values.size() == 1 && values[0].empty();
    if (r.GetParamsCount() != (oneEmpty ? 0 : static_cast<int>(values.size()))) std::abort();
    if (!oneEmpty)
        for (std::size_t i = 0; i < values.size(); ++i) {
            const char* got = r.GetParam(static_cast<int>(i));
            if (!got || values[i] != got) std::abort();
        }
    return 0;
}
