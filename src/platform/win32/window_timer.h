#pragma once

#include <windows.h>

#include <functional>
#include <type_traits>

namespace krumel {

class Form;

struct TimerArgs {
  unsigned interval_ms = 1000;
  bool enabled = true;
  std::function<void()> on_tick{};
};

// A window timer of a form. Ticks are WM_TIMER messages, so a tick due while a handler runs is
// handled after it, and ticks that fall due meanwhile collapse into one. The timer stops when its
// form is unloaded. Each form names its timers with an enum of its own.
class WindowTimer {
 public:
  WindowTimer() = default;
  ~WindowTimer();
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  template <typename Id>
  requires std::is_enum_v<Id>
  void Create(Form& form, Id id, TimerArgs args) {
    CreateWithId(form, static_cast<UINT_PTR>(id) + 1, std::move(args));
  }

  bool IsEnabled() const { return enabled_; }
  // Switching on (again) starts a full interval from now.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_ms_; }
  void SetInterval(unsigned interval_ms);

  std::function<void()> on_tick;

 private:
  friend class Form;
  void CreateWithId(Form& form, UINT_PTR id, TimerArgs args);
  void Tick();
  void Detach();
  void Apply();

  Form* form_ = nullptr;
  UINT_PTR id_ = 0;
  unsigned interval_ms_ = 0;
  bool enabled_ = false;
};

}  // namespace krumel
