#include "platform/win32/key_strokes.h"

#include <windows.h>

#include <array>

namespace krumel {
namespace {

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (key == VK_END ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

}  // namespace

void QueueCtrlEnd() {
  // Through the input queue rather than posted to a window: the control reads the state of the
  // Ctrl key when it handles End, and only real input keeps that state.
  std::array<INPUT, 4> keys{Key(VK_CONTROL, false), Key(VK_END, false), Key(VK_END, true),
                            Key(VK_CONTROL, true)};
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

}  // namespace krumel
