#include "platform/win32/window_timer.h"

#include "platform/win32/window.h"

namespace krumel {

WindowTimer::~WindowTimer() {
  if (form_ != nullptr) {
    if (form_->IsLoaded()) KillTimer(form_->hwnd(), id_);
    form_->Forget(*this);
  }
}

void WindowTimer::CreateWithId(Form& form, UINT_PTR id, TimerArgs args) {
  if (form_ != nullptr && form_ != &form) form_->Forget(*this);
  form_ = &form;
  id_ = id;
  interval_ms_ = args.interval_ms;
  enabled_ = args.enabled;
  on_tick = std::move(args.on_tick);
  form.Register(*this);
  Apply();
}

void WindowTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void WindowTimer::SetInterval(unsigned interval_ms) {
  interval_ms_ = interval_ms;
  Apply();
}

void WindowTimer::Apply() {
  if (form_ == nullptr || !form_->IsLoaded()) return;
  // An interval of 0 switches a timer off, as it does for the timers of the program's windows.
  if (enabled_ && interval_ms_ > 0) {
    SetTimer(form_->hwnd(), id_, interval_ms_, nullptr);
  } else {
    KillTimer(form_->hwnd(), id_);
  }
}

void WindowTimer::Tick() {
  if (enabled_ && on_tick) {
    // A copy: the handler may switch the timer off or unload the form.
    const std::function<void()> handler = on_tick;
    handler();
  }
}

void WindowTimer::Detach() {
  form_ = nullptr;
}

}  // namespace krumel
