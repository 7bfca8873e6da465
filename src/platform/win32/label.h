#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/win32/control.h"

namespace krumel {

struct LabelArgs {
  std::string caption{};
  Rect96 rect{};
  const Frame* frame = nullptr;
  std::optional<COLORREF> color{};  // text colour; the system's when none
  FontSpec font = kSansSerif8;
  bool word_wrap = true;
  TextAlign align = TextAlign::kLeft;
  // A label with a click handler is a link: it takes clicks and shows the hand cursor.
  std::function<void()> on_click{};
};

// A label (static text).
class Label : public Control {
 public:
  bool Create(Form& form, LabelArgs args);

  std::function<void()> on_click;

 private:
  void OnCommand(UINT code) override;
  HBRUSH OnColor(HDC dc) override;
  HCURSOR Cursor() const override;

  std::optional<COLORREF> color_;
};

struct PictureArgs {
  Rect96 rect{};
  const Frame* frame = nullptr;
  int icon_id = 0;     // icon resource of the program file
  int icon_size = 32;  // in 96-DPI pixels
};

// A picture box that shows one icon.
class Picture : public Control {
 public:
  bool Create(Form& form, PictureArgs args);
};

}  // namespace krumel
