#pragma once
// The application's view of the platform: the per-user data folder, the application identifier,
// the system language, opening an address with the system's handler, the focus and pause
// notifications and the game's request to quit. The window lives with the client, which ends the run
// when a quit was asked for. Process-wide: one application per process.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

class Application {
 public:
  // The per-user data folder: $XDG_DATA_HOME/ossuary, else ~/.local/share/ossuary, or the folder
  // set with SetPersistentDataPath. Created on first use (a failure is logged; the path is still
  // returned so the stores can fall back on their own).
  static std::filesystem::path PersistentDataPath();
  // Overrides the data folder (command-line flag, tests). An empty path restores the default.
  static void SetPersistentDataPath(const std::filesystem::path& path);

  // The game's read-only data (arena layouts, sound recipes): $OSSUARY_CONTENT_DIR when set, else
  // an installation's <prefix>/share/ossuary/content beside the executable's bin folder, else the
  // nearest "content" folder found walking up from the executable's folder (a build tree sits inside
  // the checkout), else ./content. Overridable like the data folder.
  static std::filesystem::path ContentPath();
  static void SetContentPath(const std::filesystem::path& path);

  // Reverse-domain application identifier, "com.ossuary.game" unless set.
  static std::string Identifier();
  static void SetIdentifier(std::string identifier);

  // The user's language from LC_ALL, LC_MESSAGES or LANG (first one set), as a name such as
  // "English", "French" or "ChineseTraditional". "English" when unset or not recognised.
  static std::string SystemLanguage();
  // The same mapping for one locale string ("pt_BR.UTF-8", "zh_TW", "C").
  static std::string LanguageFromLocale(std::string_view locale);

  // Opens an address with the system's handler: xdg-open, started without a shell, with the address,
  // unchanged, as its one argument. Only addresses that pass the web-address gate
  // (engine/net/web_address.h: well-formed http or https) get there; anything else is refused with
  // a log line that shows it escaped. Returns whether the handler was started.
  static bool OpenURL(std::string_view url);
  // Replaces the program that opens addresses (tests record instead of opening a browser).
  // An empty function restores xdg-open. The opener receives only addresses that passed the check.
  using UrlOpener = std::function<bool(std::string_view url)>;
  static void SetUrlOpener(UrlOpener opener);

  // Focus and pause, as the window and the system report them: the desktop client raises them from
  // its window events, the headless runner when a run asks for a spell away. The application starts
  // focused and running. Setting the state it already has raises nothing, so every listener hears
  // each change exactly once. Main thread only; listeners run in registration order.
  static bool HasFocus();
  static bool IsPaused();
  // Focus lost (false) or regained (true): focusChanged() hears the new state.
  static void SetFocus(bool hasFocus);
  // Paused (true: minimised, sent to the background) or resumed (false): pauseChanged() hears it.
  static void SetPaused(bool paused);
  static Event<bool>& focusChanged();
  static Event<bool>& pauseChanged();

  // The game asks to end the run (an exit dialog's Yes, a refused privacy consent): the flag stays
  // set, quitRequested() hears it, and the client or the headless runner stops after the frame it
  // was asked in. Main thread only.
  static void Quit();
  static bool QuitRequested();
  static Event<>& quitRequested();
  // Forgets an earlier request (a new session, tests).
  static void ClearQuitRequest();
};

}  // namespace engine
