#include "platform/win32/sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/wide_text.h"

namespace krumel {

void PlayWaveAsync(const std::string& path) {
  // The sound library is no DLL that the system always maps from its own folder, so it is not
  // imported, where the loader would look for it beside the program first: it is loaded from the
  // system folder alone. It stays loaded, as the sound plays on after this call returns.
  const HMODULE winmm = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (winmm == nullptr) return;
  const FARPROC found = GetProcAddress(winmm, "sndPlaySoundW");
  if (found == nullptr) return;
  const auto play = reinterpret_cast<decltype(&sndPlaySoundW)>(reinterpret_cast<void (*)()>(found));
  play(ToWide(path).c_str(), SND_ASYNC | SND_NODEFAULT);
}

void SystemBeep() {
  MessageBeep(MB_OK);
}

}  // namespace krumel
