/*
 * Gives each control wrapper its child window: CreateIn registers the wrapper with its form for an
 * id, creates the window at the form's scaled position and applies the form's font. The other
 * methods act on that window and do nothing, or answer false or empty, while none exists; the form
 * calls Place and Detach.
 */
#include "platform/win32/control.h"

#include "platform/win32/frame.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace krumel {

Control::~Control() {
  if (form_ != nullptr) form_->Forget(*this);
}

bool Control::CreateIn(Form& form, const WindowParams& params) {
  if (!form.IsLoaded()) return false;
  // A wrapper created again is first dropped from its previous form, so that form keeps no stale
  // entry.
  if (form_ != nullptr) form_->Forget(*this);
  form_ = &form;
  rect_ = params.rect;
  // The frame's offset is added once here, e.g. left 8 in a frame at left 16 is stored as 24,
  // relative to the form.
  if (params.frame != nullptr) {
    rect_.left += params.frame->rect96().left;
    rect_.top += params.frame->rect96().top;
  }
  font_ = params.font;
  id_ = form.Register(*this);
  DWORD style = params.style | WS_CHILD;
  if (params.visible) style |= WS_VISIBLE;
  // The registered id is passed as the child's menu handle, which is the id the child's
  // notifications carry.
  hwnd_ = CreateWindowExW(params.ex_style, params.class_name, ToWide(params.text).c_str(), style,
                          form.Scale(rect_.left), form.Scale(rect_.top), form.Scale(rect_.width),
                          form.Scale(rect_.height), form.hwnd(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                          GetModuleHandleW(nullptr), nullptr);
  // On failure the registration is undone and form_ cleared, so the wrapper stays empty and its
  // destructor forgets nothing.
  if (hwnd_ == nullptr) {
    form.Forget(*this);
    form_ = nullptr;
    return false;
  }
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font(font_)), FALSE);
  return true;
}

void Control::Place() {
  if (hwnd_ == nullptr || form_ == nullptr) return;
  SetWindowPos(hwnd_, nullptr, form_->Scale(rect_.left), form_->Scale(rect_.top),
               form_->Scale(rect_.width), form_->Scale(rect_.height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::Detach() {
  hwnd_ = nullptr;
  form_ = nullptr;
}

std::string Control::Text() const {
  if (hwnd_ == nullptr) return {};
  // One extra wide character leaves room for the terminator; the string is then cut to the count
  // the window actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
  return ToUtf8(text);
}

void Control::SetText(std::string_view text) {
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, ToWide(text).c_str());
}

bool Control::IsEnabled() const {
  return hwnd_ != nullptr && IsWindowEnabled(hwnd_);
}

void Control::SetEnabled(bool enabled) {
  if (hwnd_ != nullptr) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

bool Control::IsVisible() const {
  return hwnd_ != nullptr && (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::SetVisible(bool visible) {
  // SW_SHOWNA shows the control without activating it.
  if (hwnd_ != nullptr) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::SetFocus() {
  if (hwnd_ != nullptr) ::SetFocus(hwnd_);
}

bool Control::HasFocus() const {
  return hwnd_ != nullptr && GetFocus() == hwnd_;
}

void Control::SetFont(const FontSpec& font_spec) {
  font_ = font_spec;
  if (hwnd_ != nullptr && form_ != nullptr) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font(font_)), TRUE);
  }
}

void Control::SetToolTip(std::string_view text) {
  if (hwnd_ != nullptr && form_ != nullptr) form_->SetToolTip(hwnd_, text);
}

}  // namespace krumel
