#pragma once

// Checks of a form's place on the screen and of its controls' places in it, in the 96-DPI pixels
// that the layouts are given in.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "main_window_fixture.h"
#include "platform/win32/control.h"
#include "platform/win32/window.h"

namespace krumel::testing {

inline void ExpectCentredOnWorkArea(const Form& form) {
  RECT outer;
  GetWindowRect(form.hwnd(), &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(form.hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  EXPECT_NEAR((outer.left + outer.right) / 2, (monitor.rcWork.left + monitor.rcWork.right) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, (monitor.rcWork.top + monitor.rcWork.bottom) / 2, 1);
}

inline void ExpectClientSize(const Form& form, int width, int height) {
  RECT client;
  GetClientRect(form.hwnd(), &client);
  EXPECT_EQ(client.right, form.Scale(width));
  EXPECT_EQ(client.bottom, form.Scale(height));
}

// A control's text and rectangle in the form's client area (a frame's offset already added).
struct Placed {
  const Control& control;
  std::string text;
  int left, top, width, height;
};

inline void ExpectPlaced(const Form& form, const Placed& expected) {
  SCOPED_TRACE(expected.text);
  EXPECT_EQ(WindowText(expected.control.hwnd()), expected.text);
  const RECT rect = ChildRect(expected.control.hwnd());
  EXPECT_EQ(rect.left, form.Scale(expected.left));
  EXPECT_EQ(rect.top, form.Scale(expected.top));
  EXPECT_EQ(rect.right - rect.left, form.Scale(expected.width));
  EXPECT_EQ(rect.bottom - rect.top, form.Scale(expected.height));
}

}  // namespace krumel::testing
