/*
 * Builds every unit the main window works with and wires them into each other. The members are
 * initialized in declaration order, so each unit is declared after those whose references it
 * takes. Lambdas passed to the main window and the options dialog capture `this` and reach members
 * built later. They only run once the constructor has finished. When no channel opener is given, a
 * channel that drops everything stands in for the browsers.
 */
#include "app/main_window_owner.h"

#include <utility>

namespace krumel {
namespace {

// Without the channel, no connection comes, and nothing is sent anywhere.
class NoChannel final : public LiveChannel {
 public:
  // Sends and closes are dropped, so the live connections run without any browser.
  void Send(std::uint64_t, const OutboundMessage&) override {}
  void Close(std::uint64_t) override {}
};

// The opener receives the inbox, declared before the channel so it already exists.
std::unique_ptr<LiveChannel> OpenChannel(const ProgramServices& services, LiveInbox& inbox) {
  if (services.open_bridge_channel) return services.open_bridge_channel(inbox);
  return std::make_unique<NoChannel>();
}

}  // namespace

// Changing the member order in the header changes this order too. For example, `live_`
// dereferences `bridge_channel_`, which must be built first.
MainWindowOwner::MainWindowOwner(ProgramServices services)
    : services_(std::move(services)),
      file1_(services_.files),
      cookie_folder_(services_.files, file1_),
      browser_stores_(services_.files, services_.dates, services_.browser_folders),
      bridge_channel_(OpenChannel(services_, live_inbox_)),
      live_(live_inbox_, *bridge_channel_, services_.clock),
      browser_rows_(browser_stores_, live_, services_.dates),
      // The boxes belong to the main window, which is made further down; only its address is
      // kept here.
      messages_(&form1_),
      log_(LogContext{state_, services_.store, services_.files, services_.clock, services_.dates}),
      selected_(SelectedContext{state_,
                                services_.store,
                                services_.dates,
                                file1_,
                                {&cookie_folder_, &browser_rows_},
                                cookie_list_,
                                status_line_,
                                messages_}),
      check_(NewCookieCheckContext{state_, services_.clock, log_, services_.beeper, selected_}),
      form1_(MainWindowServices{
          .state = state_,
          .store = services_.store,
          .clock = services_.clock,
          .selected = selected_,
          .log = log_,
          .check = check_,
          .cookie_list = cookie_list_,
          .status_line = status_line_,
          .messages = messages_,
          .look_up_shell_folders = services_.look_up_shell_folders,
          .play_wave = services_.play_wave,
          .show_options = [this] { form2_.Show(); },
          .show_log_viewer = [this] { form3_.Show(); },
          .show_about = [this] { about_.Show(); },
          .show_uninstall = [this] { form4_.Show(); },
          .show_extension = [this] { extension_.ShowConnected(browser_rows_.ConnectedBrowsers()); },
          .open_home_page = services_.open_home_page,
          .open_mail_link = services_.open_mail_link,
          .show_terms = services_.show_terms,
          .end_program = services_.end_program,
      }),
      form3_(log_),
      form2_(OptionsServices{
          .store = services_.store,
          .state = state_,
          .files = services_.files,
          .set_alarm_marks = [this] { SetAlarmMarks(state_.Beep, form1_.AlarmMarks()); },
      }),
      form4_(UninstallServices{.store = services_.store,
                               .files = services_.files,
                               .state = state_,
                               .host_keys = services_.host_keys,
                               .end_program = services_.end_program}),
      extension_(ExtensionDialogServices{.program_folder = services_.program_folder}) {
  // Set after construction; the delete button and the load's steps read it when they run, not when
  // they are built.
  state_.ProgramFolder = services_.program_folder;
  // Set only once both exist, since `check_` is built from `selected_` and cannot be handed to it
  // earlier.
  selected_.SetSweepObserver(&check_);
}

}  // namespace krumel
