#include "browser/url_catcher.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zul::browser {

const std::vector<std::string>& ExtraMimeTypes() {
    static const std::vector<std::string> list = {"audio/x-pn-realaudio", "video/x-ms-asf"};
    return list;
}

const std::vector<std::string>& ExtraExtensions() {
    static const std::vector<std::string> list = {"SMI", "SMIL", "RAM", "RMM", "RA",  "RM",
                                                  "RMI", "ASX",  "ASF", "MP2", "MPEG"};
    return list;
}

namespace {

bool In(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

template <std::size_t N> void CopyField(char (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Texts that would change what the launcher's command line says.
bool UnsafeForCommandLine(const std::string& s) {
    return s.find("/*") != std::string::npos || std::any_of(s.begin(), s.end(), [](char c) {
               return c == '"' || static_cast<unsigned char>(c) < ' ' || c == 0x7f;
           });
}

} // namespace

std::vector<ListenerPlan> PlanListeners(const std::vector<std::string>& contentTypes,
                                        const std::vector<std::string>& streamExtensions) {
    std::vector<ListenerPlan> out;
    for (const auto& t : contentTypes)
        if (!In(ExtraMimeTypes(), t)) out.push_back({kListenContentType, t, true, false});
    for (const auto& e : streamExtensions)
        if (!In(ExtraExtensions(), e)) out.push_back({kListenExtension, e, true, false});
    for (const auto& t : ExtraMimeTypes())
        out.push_back({kListenContentType, t, true, true});
    for (const auto& e : ExtraExtensions())
        out.push_back({kListenExtension, e, true, true});
    out.push_back({kListenAll, {}, false, false});
    return out;
}

ICListenerRecord MakeListenerRecord(const ListenerPlan& plan, std::uint32_t window,
                                    const std::string& launcher, const std::string& program) {
    ICListenerRecord r;
    r.window = window;
    r.kind = plan.kind;
    CopyField(r.name, plan.name);
    if (plan.withLauncher) CopyField(r.target, launcher);
    if (plan.withProgram) CopyField(r.program, program);
    return r;
}

CatchOutcome DecideCatch(const std::vector<UrlWaiter>& waiting, const std::string& url,
                         const std::string& contentType, bool specific, const std::string& launcher) {
    CatchOutcome out;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        if (waiting[i].url != url) continue;
        TSFOURLType answer;
        answer.url = url;
        answer.contentType = contentType;
        std::transform(answer.contentType.begin(), answer.contentType.end(), answer.contentType.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        answer.flag = true;
        if (specific) {
            answer.type = TSFOURLType::kPlayable;
            out.result = 1;
        }
        out.answer = answer;
        out.waiter = i;
        return out;
    }
    // Nobody waits: only a specific catch goes to the preview, and only
    // texts that cannot change the command line's meaning go into it.
    if (!specific || UnsafeForCommandLine(url) || UnsafeForCommandLine(contentType)) return out;
    out.result = 1;
    out.launch = "\"" + launcher + "\" /*PREVIEW/*CONTENTTYPE:" + contentType + "/*URL:" + url;
    return out;
}

} // namespace zul::browser
