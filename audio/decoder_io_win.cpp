// The program's own input module and filters for the decoder library. The
// library loads them from the program's file through the three exports below;
// every call reaches the MPEG player's callbacks through the one decoder
// wrapper, XaudioPlayerInstance. No exception crosses back into the library.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "audio/xaudio_player_win.h"

namespace {

constexpr std::int32_t kOneByteReadLimit = 500000;

DecoderUser UserOf(const TIxaudioPlayer* w) {
    return w ? w->User() : DecoderUser{};
}

int InputModuleInitialize() {
    return 0;
}

int InputModuleQuery(xa::InputModuleQuery* q, std::uint32_t flags) {
    if (!q) return -1;
    if (flags & xa::kQueryModuleInfo) {
        lstrcpynA(q->name, "ZUL Input", sizeof q->name);
        lstrcpynA(q->description, "Version 1.0", sizeof q->description);
    }
    if (flags & xa::kQueryDeviceCount) q->index = 1;
    if ((flags & xa::kQueryModuleInfo) || !(flags & xa::kQueryDeviceInfo)) return 0;
    if (q->index != 0) return -101;
    lstrcpynA(q->name, "*", sizeof q->name);
    lstrcpynA(q->description, "**", sizeof q->description);
    q->flags = 0;
    return 0;
}

// The instance belongs to the library between new and delete: ownership
// crosses the C boundary here, so it is made and freed by these two entries.
int InputModuleNew(xa::InputInstance** out, const char* name) {
    if (!out) return -1;
    try {
        auto inst = std::make_unique<xa::InputInstance>();
        const std::size_t len = name ? std::strlen(name) : 0;
        auto copy = std::make_unique<char[]>(len + 1);
        if (len) std::memcpy(copy.get(), name, len);
        inst->name = copy.release();
        inst->reader = nullptr;
        inst->oneByteReads = 0;
        *out = inst.release();
        return 0;
    } catch (...) {
        *out = nullptr;
        return -1;
    }
}

int InputModuleDelete(xa::InputInstance* inst) {
    if (!inst) return 0;
    std::unique_ptr<char[]> name(inst->name);
    std::unique_ptr<xa::InputInstance> owned(inst);
    return 0;
}

int InputModuleOpen(xa::InputInstance* inst) {
    if (!inst) return -1;
    inst->reader = kNoReader;
    const DecoderUser u = UserOf(XaudioPlayerInstance);
    if (u.callbacks.open) {
        std::uint8_t result = 0;
        u.callbacks.open(u.data, &result, &inst->reader);
    }
    return inst->reader == kNoReader ? -1 : 0;
}

int InputModuleClose(xa::InputInstance* inst) {
    if (!inst) return 0;
    const DecoderUser u = UserOf(XaudioPlayerInstance);
    if (u.callbacks.close) u.callbacks.close(u.data, inst->reader);
    inst->reader = kNoReader;
    return 0;
}

int InputModuleRead(xa::InputInstance* inst, void* buffer, std::uint32_t size) {
    if (!inst) return 0;
    // A decoder that keeps asking for single bytes is stuck: end the input.
    if (inst->oneByteReads >= kOneByteReadLimit) return 0;
    const DecoderUser u = UserOf(XaudioPlayerInstance);
    std::int32_t count = 0;
    std::uint8_t complete = 0;
    if (u.callbacks.read) u.callbacks.read(u.data, inst->reader, buffer, size, &count, &complete);
    if (size == 1)
        ++inst->oneByteReads;
    else if (size > 4)
        inst->oneByteReads = 0;
    return count;
}

int InputModuleSeek(xa::InputInstance* inst, std::uint32_t offset) {
    const DecoderUser u = UserOf(XaudioPlayerInstance);
    std::int32_t pos = -1;
    // An offset from 2 GiB on could not be answered (a negative result is a
    // failure): it fails here rather than reach the reader as a negative one.
    if (offset > static_cast<std::uint32_t>(INT32_MAX)) return -1;
    if (inst && u.callbacks.seek)
        u.callbacks.seek(u.data, inst->reader, static_cast<std::int32_t>(offset), 0, &pos);
    return pos;
}

int InputModuleCaps() {
    return 1;
}

int InputModuleSize(xa::InputInstance* inst) {
    const DecoderUser u = UserOf(XaudioPlayerInstance);
    std::int32_t size = -1;
    if (inst && u.callbacks.size) u.callbacks.size(u.data, inst->reader, &size);
    return size;
}

const char* InputFilterName() {
    return "ZUL-input-filter";
}
int InputFilterNew(void** instance) {
    if (instance) *instance = nullptr;
    return 0;
}
int InputFilterDelete() {
    return 0;
}
int InputFilterOpen(xa::InputFilterObject* f) {
    return f->next->open(f->next);
}
int InputFilterClose(xa::InputFilterObject* f) {
    return f->next->close(f->next);
}
int InputFilterRead(xa::InputFilterObject* f, void* buffer, std::uint32_t size) {
    return f->next->read(f->next, buffer, size);
}

const char* OutputFilterName() {
    return "ZUL-output-filter";
}
int OutputFilterNone() {
    return 0;
}

int OutputFilterWrite(xa::OutputFilterObject* filter, void* samples, std::uint32_t bytes, int bytesPerSample,
                      int stereo, int reserved) {
    TIxaudioPlayer* w = XaudioPlayerInstance;
    const DecoderUser u = UserOf(w);
    if (u.callbacks.samples) {
        void* p = samples;
        std::int32_t count = static_cast<std::int32_t>(bytes / 2);
        u.callbacks.samples(u.data, &p, &count, bytesPerSample, stereo + 1, w->BitRate(), w->SampleRate());
        samples = p;
        bytes = count > 0 ? static_cast<std::uint32_t>(count) * 2 : 0;
    }
    if (!samples || bytes == 0 || !filter || !filter->next) return 0;
    return filter->next->write(filter->next, samples, bytes, bytesPerSample, stereo, reserved);
}

} // namespace

extern "C" {

__declspec(dllexport) int input_module_register(xa::InputModule* m) {
    if (!m) return -1;
    *m = xa::InputModule{};
    m->initialize = &InputModuleInitialize;
    m->query = &InputModuleQuery;
    m->create = &InputModuleNew;
    m->destroy = &InputModuleDelete;
    m->open = &InputModuleOpen;
    m->close = &InputModuleClose;
    m->read = &InputModuleRead;
    m->seek = &InputModuleSeek;
    m->caps = &InputModuleCaps;
    m->size = &InputModuleSize;
    return 0;
}

__declspec(dllexport) int input_filter_register(xa::InputFilter* f) {
    if (!f) return -1;
    *f = xa::InputFilter{};
    f->name = &InputFilterName;
    f->create = &InputFilterNew;
    f->destroy = &InputFilterDelete;
    f->open = &InputFilterOpen;
    f->close = &InputFilterClose;
    f->read = &InputFilterRead;
    return 0;
}

__declspec(dllexport) int output_filter_register(xa::OutputFilter* f) {
    if (!f) return -1;
    *f = xa::OutputFilter{};
    f->name = &OutputFilterName;
    f->create = &OutputFilterNone;
    f->destroy = &OutputFilterNone;
    f->write = &OutputFilterWrite;
    return 0;
}

} // extern "C"

// The exports live in a static library: referencing them from the wrapper
// keeps this object (and so the exports) in every program that decodes.
void ReferenceDecoderExports() {
    static volatile const void* keep[] = {reinterpret_cast<const void*>(&input_module_register),
                                          reinterpret_cast<const void*>(&input_filter_register),
                                          reinterpret_cast<const void*>(&output_filter_register)};
    (void)keep;
}
