#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/http/http_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* p = reinterpret_cast<const char*>(data);
    // The head parser, fed in two uneven pieces, then whatever follows as a chunked body.
    zul::http::HeadParser hp;
    size_t half = size / 3;
    size_t used = hp.Feed(p, half);
    if (!hp.Done() && !hp.Failed()) used += hp.Feed(p + half, size - half);
    if (hp.Done()) {
        (void)hp.Head().Header("Content-Type");
        (void)zul::http::RangeAnswerProven(hp.Head().status, hp.Head().Header("Content-Range"),
                                           hp.Head().contentLength, 0);
        zul::http::ChunkedDecoder d;
        std::string out;
        (void)d.Feed(p + used, size - used, out);
    }
    std::string s(p, size);
    (void)zul::http::WithoutUserInfo(s);
    if (auto u = zul::http::ParseHttpUrl(s)) {
        zul::http::RequestSpec spec;
        spec.url = *u;
        (void)zul::http::BuildRequest(spec);
        (void)zul::http::BuildConnectRequest(*u, "agent", u->user, u->password);
        (void)zul::http::ResolveLocation(s, "../x");
        (void)zul::http::ResolveLocation(s, "//other/x");
    }
    return 0;
}
