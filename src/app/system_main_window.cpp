/*
 * Supplies the owner with the real system: file system, clock, date formatter, beeper and host
 * keys, plus functions for the pipe, sound, shell links and ending the process. These members are
 * declared before `owner_`, so they exist when it takes references to them.
 */
#include "app/system_main_window.h"

#include "app/program.h"
#include "cookies/live/win32/bridge_channel.h"
#include "cookies/live/win32/bridge_pipe_server.h"
#include "platform/win32/process_start.h"
#include "platform/win32/sound.h"
#include "settings/win32/browser_folders_win32.h"
#include "settings/win32/shell_folders_win32.h"
#include "settings/win32/web_links.h"

namespace krumel {

void SystemBeeper::SystemBeep() {
  krumel::SystemBeep();
}

SystemMainWindow::SystemMainWindow(SettingsStore& store)
    : owner_(ProgramServices{
          .store = store,
          .files = files_,
          .clock = clock_,
          .dates = dates_,
          .beeper = beeper_,
          .program_folder = ProgramFolder(),
          .browser_folders = LookUpBrowserFolders(),
          .host_keys = host_keys_,
          .open_bridge_channel = [](LiveInbox& inbox) -> std::unique_ptr<LiveChannel> {
            // The pipe name comes from the user's SID, or from an empty string when the SID cannot
            // be read.
            return std::make_unique<BridgePipeServer>(
                inbox, BridgePipeName(CurrentUserSid().value_or(L"")));
          },
          .look_up_shell_folders = [](ProgramState& state) { LookUpShellFolders(state); },
          .play_wave = [](const std::string& path) { PlayWaveAsync(path); },
          .end_program = [] { EndProgram(); },
          .open_home_page = [] { OpenHomePage(); },
          .open_mail_link = [] { OpenMailLink(); },
          .show_terms = [] { ShowTerms(); },
      }) {}

}  // namespace krumel
