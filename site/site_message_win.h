// Delivery of site messages (WM_SITE_MESSAGE) between the windows of this
// process, and the check a receiver makes before it takes the parameter for a
// pointer.
//
// Any program may send a window message to our windows, so a parameter is
// read as a pointer only when the message came through these functions: a
// send is known while it is being handled; a posted text is copied here and
// kept alive until its receiver has handled it (or its window is gone), so
// the sender may change or free its own text at once.
#pragma once
#include <windows.h>

#include <string>

#include "site/site_messages.h"

namespace zul::site {

// wParam of a site message: the number in the high word, the sender's id in the low.
[[nodiscard]] constexpr WPARAM SiteWParam(std::uint16_t number, std::int32_t senderId) {
    return (static_cast<WPARAM>(number) << 16) | (static_cast<WPARAM>(senderId) & 0xFFFF);
}

// Sends a site message; its parameter is trusted while the receiver handles it.
LRESULT SendSiteMessageTo(HWND target, WPARAM wParam, LPARAM lParam);
// Sends a site message whose parameter is the address of memory of `size`
// bytes that the receiver fills (a "get" message); the receiver writes no
// more than that.
LRESULT SendSiteBufferTo(HWND target, WPARAM wParam, void* buffer, std::size_t size);
// Posts a site message with a number for parameter.
bool PostSiteMessageTo(HWND target, WPARAM wParam, LPARAM lParam);
// Posts a site message whose parameter points at a copy of the text, kept until
// the receiver has handled it.
bool PostSiteTextTo(HWND target, WPARAM wParam, const std::string& text);

// The receiver's side. Whether the parameter of the message being handled may
// be read as a pointer: it came from SendSiteMessageTo or PostSiteTextTo.
[[nodiscard]] bool SiteParamIsLocal(HWND receiver, WPARAM wParam, LPARAM lParam);
// The size of the memory the parameter points at, when the sender named it
// (SendSiteBufferTo); 0 otherwise.
[[nodiscard]] std::size_t SiteBufferSize(HWND receiver, WPARAM wParam, LPARAM lParam);
// The message has been handled: a posted text copy goes.
void SiteMessageHandled(HWND receiver, WPARAM wParam, LPARAM lParam);
// The window is going: the texts posted to it that it never got go too.
void DropSiteMessagesTo(HWND receiver);
// Posted texts not yet handled (tests).
[[nodiscard]] std::size_t PendingSiteTexts();

} // namespace zul::site
