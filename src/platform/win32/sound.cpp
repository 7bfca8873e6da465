#include "platform/win32/sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/wide_text.h"

namespace krumel {

void PlayWaveAsync(const std::string& path) {
  sndPlaySoundW(ToWide(path).c_str(), SND_ASYNC | SND_NODEFAULT);
}

void SystemBeep() {
  MessageBeep(MB_OK);
}

}  // namespace krumel
