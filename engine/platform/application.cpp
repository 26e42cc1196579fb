/*
 * Answers questions about the process's surroundings from environment variables, the file system
 * and values set by the caller. The data folder override, the identifier and the URL opener sit in
 * one state object behind a mutex. The content override and the focus, pause and quit state are
 * kept apart from it and take no lock. Folders are resolved on request, with an override winning
 * over the search. Focus, pause and quit calls store the new state first and then raise the
 * matching event.
 */
#include "engine/platform/application.h"

#include "engine/core/log.h"
#include "engine/net/web_address.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kDataFolderName = "ossuary";
constexpr std::string_view kDefaultIdentifier = "com.ossuary.game";
constexpr std::string_view kDefaultLanguage = "English";

struct ApplicationState {
  std::mutex mutex;
  std::filesystem::path dataPathOverride;
  std::filesystem::path createdDataPath;  // the folder last made sure of, so it is created once
  std::string identifier{kDefaultIdentifier};
  Application::UrlOpener urlOpener;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

// Makes an unset variable look the same as an empty one. The view points into the environment
// itself, so it must be used or copied before the variable changes.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

std::filesystem::path HomeFolder() {
  if (auto home = Env("HOME"); !home.empty()) return std::filesystem::path(home);
  // The entry's strings live in this buffer, so pw_dir has to be copied into a path before the
  // function returns.
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return std::filesystem::path(found->pw_dir);
  }
  return {};
}

std::filesystem::path DefaultDataPath() {
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
    return std::filesystem::path(xdg) / kDataFolderName;
  }
  auto home = HomeFolder();
  if (home.empty()) {
    std::error_code error;
    auto temporary = std::filesystem::temp_directory_path(error);
    if (error) temporary.clear();  // TMPDIR names no folder: the working folder serves
    // With `temporary` cleared this is the bare relative path "ossuary".
    auto fallback = temporary / kDataFolderName;
    Log::Warningf("data folder: neither HOME nor the user database names a home folder; using {}",
                  LogValue(fallback));
    return fallback;
  }
  return home / ".local" / "share" / kDataFolderName;
}

void EnsureFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code overload reports failure without throwing, and an existing folder is no error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Errorf("data folder {}: cannot be created ({}); stores will keep their values in memory only",
                LogValue(folder), error.message());
  }
}

std::string Lowercase(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, hence the unsigned char parameter for bytes
  // above 127.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct LanguageName {
  std::string_view code;  // ISO 639-1 (a few 639-2 or legacy codes too)
  std::string_view name;
};

// Codes are lower case because the lookup compares exactly against a lowered code. "zh" is absent,
// since ChineseName handles it before this table is searched.
constexpr std::array kLanguages{
    LanguageName{"af", "Afrikaans"},  LanguageName{"ar", "Arabic"},     LanguageName{"be", "Belarusian"},
    LanguageName{"bg", "Bulgarian"},  LanguageName{"ca", "Catalan"},    LanguageName{"cs", "Czech"},
    LanguageName{"da", "Danish"},     LanguageName{"de", "German"},     LanguageName{"el", "Greek"},
    LanguageName{"en", "English"},    LanguageName{"es", "Spanish"},    LanguageName{"et", "Estonian"},
    LanguageName{"eu", "Basque"},     LanguageName{"fa", "Persian"},    LanguageName{"fi", "Finnish"},
    LanguageName{"fo", "Faroese"},    LanguageName{"fr", "French"},     LanguageName{"he", "Hebrew"},
    LanguageName{"hi", "Hindi"},      LanguageName{"hr", "Croatian"},   LanguageName{"hu", "Hungarian"},
    LanguageName{"id", "Indonesian"}, LanguageName{"in", "Indonesian"}, LanguageName{"is", "Icelandic"},
    LanguageName{"it", "Italian"},    LanguageName{"iw", "Hebrew"},     LanguageName{"ja", "Japanese"},
    LanguageName{"ko", "Korean"},     LanguageName{"lt", "Lithuanian"}, LanguageName{"lv", "Latvian"},
    LanguageName{"ms", "Malay"},      LanguageName{"nb", "Norwegian"},  LanguageName{"nl", "Dutch"},
    LanguageName{"nn", "Norwegian"},  LanguageName{"no", "Norwegian"},  LanguageName{"pl", "Polish"},
    LanguageName{"pt", "Portuguese"}, LanguageName{"ro", "Romanian"},   LanguageName{"ru", "Russian"},
    LanguageName{"sk", "Slovak"},     LanguageName{"sl", "Slovenian"},  LanguageName{"sr", "Serbian"},
    LanguageName{"sv", "Swedish"},    LanguageName{"th", "Thai"},       LanguageName{"tr", "Turkish"},
    LanguageName{"uk", "Ukrainian"},  LanguageName{"vi", "Vietnamese"},
};

// Chinese is named by its script: Traditional for Taiwan, Hong Kong, Macau or an explicit Hant.
// Chinese comes in two tables, chosen by the territory or script; Chinese that names neither (the
// system's generic "Chinese") has no table of its own and plays in the default language.
std::string_view ChineseName(std::string_view rest) {
  // `rest` still carries its separator and codeset, so the search is for a substring: "_TW.UTF-8"
  // becomes "_tw.utf-8", which contains "tw".
  auto lowered = Lowercase(rest);
  for (std::string_view traditional : {"tw", "hk", "mo", "hant"}) {
    if (lowered.find(traditional) != std::string::npos) return "ChineseTraditional";
  }
  for (std::string_view simplified : {"cn", "sg", "hans"}) {
    if (lowered.find(simplified) != std::string::npos) return "ChineseSimplified";
  }
  return kDefaultLanguage;
}

bool SpawnXdgOpen(std::string_view url) {
  std::string program = "xdg-open";
  // argv needs writable, null-terminated strings, which a string_view does not promise.
  std::string argument(url);
  std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::Errorf("OpenURL {}: could not start xdg-open ({}); nothing was opened", LogValue(url),
                std::strerror(error));
    return false;
  }
  // xdg-open returns quickly; reap it so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    // Waits again when a signal interrupts the call. The exit status is dropped, so the caller's
    // true means only that the program was started.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

std::filesystem::path Application::PersistentDataPath() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Resolved anew on each call, so a changed override or environment takes effect at the next one.
  auto path = state.dataPathOverride.empty() ? DefaultDataPath() : state.dataPathOverride;
  if (path != state.createdDataPath) {
    EnsureFolder(path);
    // Remembered even when creation failed, so the error is logged once and not on every call. A
    // folder deleted later is not made again while the path stays the same.
    state.createdDataPath = path;
  }
  return path;
}

void Application::SetPersistentDataPath(const std::filesystem::path& path) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // createdDataPath is left alone: a different folder fails the comparison in PersistentDataPath
  // and is created at the next query.
  state.dataPathOverride = path;
}

namespace {
std::filesystem::path& ContentOverride() {
  static std::filesystem::path path;
  return path;
}
// The "arenas" subfolder is what tells the game's content from an unrelated folder called
// "content".
bool HoldsArenas(const std::filesystem::path& content) {
  std::error_code missing;  // a folder that is not there is just not the one
  return std::filesystem::is_directory(content / "arenas", missing);
}
std::filesystem::path FindContentFolder() {
  // Taken as given, without the check for arenas that the folders near the executable must pass.
  if (const char* env = std::getenv("OSSUARY_CONTENT_DIR"); env && *env) return env;
  std::error_code exeError;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", exeError);
  if (exeError) exe.clear();
  // An installed game keeps its content beside its bin folder, in <prefix>/share/ossuary/content.
  // It is asked first, so an installation that happens to sit inside a checkout still plays its own.
  if (auto bin = exe.parent_path(); !bin.empty()) {
    // For /opt/game/bin/play, `bin` is /opt/game/bin and this gives
    // /opt/game/share/ossuary/content.
    auto installed = bin.parent_path() / "share" / kDataFolderName / "content";
    if (HoldsArenas(installed)) return installed;
  }
  for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (HoldsArenas(dir / "content")) return dir / "content";
    // The parent of the root is the root itself, so the loop would never end without this break.
    if (dir == dir.root_path()) break;
  }
  std::error_code cwdError;
  // The last resort is returned without looking whether it exists.
  return std::filesystem::current_path(cwdError) / "content";
}
}  // namespace

std::filesystem::path Application::ContentPath() {
  // The override is read on each call, but the search below runs once, at the first call without
  // an override. Later changes to OSSUARY_CONTENT_DIR therefore have no effect after that.
  if (!ContentOverride().empty()) return ContentOverride();
  static const std::filesystem::path found = FindContentFolder();
  return found;
}

void Application::SetContentPath(const std::filesystem::path& path) {
  ContentOverride() = path;
}

std::string Application::Identifier() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.identifier;
}

void Application::SetIdentifier(std::string identifier) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (identifier.empty()) {
    Log::Warningf("application identifier: an empty identifier was given; keeping \"{}\"",
                  LogValue(state.identifier));
    return;
  }
  state.identifier = std::move(identifier);
}

std::string Application::LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; "C" and "POSIX" name no language.
  auto end = locale.find_first_of("_-.@");
  // "pt_BR.UTF-8" splits into the code "pt" and the rest "_BR.UTF-8", giving "Portuguese". "C"
  // becomes "c", matches no entry and gives "English".
  auto code = Lowercase(locale.substr(0, end));
  auto rest = end == std::string_view::npos ? std::string_view() : locale.substr(end);
  if (code == "zh") return std::string(ChineseName(rest));
  auto found = std::find_if(kLanguages.begin(), kLanguages.end(),
                            [&](const LanguageName& entry) { return entry.code == code; });
  return std::string(found == kLanguages.end() ? kDefaultLanguage : found->name);
}

std::string Application::SystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first non-empty variable decides even if its language is unknown: LC_ALL=C gives
    // "English" although LANG may be de_DE.
    if (auto value = Env(variable); !value.empty()) return LanguageFromLocale(value);
  }
  return std::string(kDefaultLanguage);
}

bool Application::OpenURL(std::string_view url) {
  if (auto refusal = WebAddressRefusal(url); !refusal.empty()) {
    Log::Warningf("OpenURL \"{}\": refused, {}; nothing was opened", LogValue(url), refusal);
    return false;
  }
  UrlOpener opener;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Copied under the lock and called after its release, so an opener may call SetUrlOpener or
    // Identifier without deadlocking on this non-recursive mutex.
    opener = state.urlOpener;
  }
  return opener ? opener(url) : SpawnXdgOpen(url);
}

void Application::SetUrlOpener(UrlOpener opener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.urlOpener = std::move(opener);
}

namespace {
// Main thread only, like the events that announce them: no lock.
struct FocusState {
  bool hasFocus = true;
  bool paused = false;
  bool quitAsked = false;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  Event<> quitRequested;
};
FocusState& Focus() {
  static FocusState state;
  return state;
}
}  // namespace

bool Application::HasFocus() {
  return Focus().hasFocus;
}

bool Application::IsPaused() {
  return Focus().paused;
}

void Application::SetFocus(bool hasFocus) {
  FocusState& state = Focus();
  if (state.hasFocus == hasFocus) return;
  // Stored before the event is raised, so a listener that asks HasFocus sees the new value.
  state.hasFocus = hasFocus;
  state.focusChanged.Raise(hasFocus);
}

void Application::SetPaused(bool paused) {
  FocusState& state = Focus();
  if (state.paused == paused) return;
  state.paused = paused;
  state.pauseChanged.Raise(paused);
}

Event<bool>& Application::focusChanged() {
  return Focus().focusChanged;
}

Event<bool>& Application::pauseChanged() {
  return Focus().pauseChanged;
}

void Application::Quit() {
  // Only the first request is logged until ClearQuitRequest, but the event is raised on every
  // call.
  if (!Focus().quitAsked) Log::Info("application: quit requested");
  Focus().quitAsked = true;
  Focus().quitRequested.Raise();
}

bool Application::QuitRequested() {
  return Focus().quitAsked;
}

Event<>& Application::quitRequested() {
  return Focus().quitRequested;
}

void Application::ClearQuitRequest() {
  // Clears the flag alone; listeners of quitRequested stay registered.
  Focus().quitAsked = false;
}

}  // namespace engine
