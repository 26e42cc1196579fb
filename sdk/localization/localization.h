#pragma once
// The localisation service the game talks to: it reads a table of texts by resource name, holds
// the current language (one of language_names.h, English until set) and answers texts by key, with
// numbered arguments filled in. Text components (localized_text.h) refresh on OnLanguageChanged.
// One implementation is installed per process, like the current language it holds (it outlives
// scene loads and worlds): the CSV table from the content folder (csv_localization.h).
//
// Threading: main thread only (the event's listeners are interface components).
// Lifetime: the installed service lives until another is installed or the process ends; listeners
// hold an engine::Ref<Localization>, which answers "no service" once it is replaced.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace sdk::localization {

class Localization : public engine::Handled {
 public:
  ~Localization() override { ReleaseHandle(); }

  // Reads the table named `resource` ("Localization"). A table that cannot be read at all leaves the
  // table in force as it was; reading the same table again leaves the same table in force. Returns
  // whether a table is in force afterwards.
  virtual bool LoadTable(std::string_view resource) = 0;
  // Makes `name` the current language and raises OnLanguageChanged. An unknown name is refused with
  // a log line and the current language is kept. Returns whether `name` is in force.
  virtual bool SetLanguage(std::string_view name) = 0;
  virtual const std::string& CurrentLanguage() const = 0;
  // The text of `key` in the current language (English, then the key itself, where it has none).
  virtual std::string Get(std::string_view key) const = 0;
  // Whether the table in force has a row for `key`.
  virtual bool HasText(std::string_view key) const = 0;
  // The same with "{0}", "{1}" ... replaced by the arguments.
  std::string Format(std::string_view key, const std::vector<std::string>& arguments) const;
  // Any mix of strings and numbers: Text("Level.PassLevel", 3).
  template <class... Args>
  std::string Text(std::string_view key, const Args&... args) const {
    return Format(key, {ToArgument(args)...});
  }

  // Raised after the current language (or the table in force) changed.
  engine::Event<> OnLanguageChanged;

  template <class T>
  static std::string ToArgument(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      return fmt::to_string(value);
    }
  }
  std::string DebugName() const override { return "localisation service"; }
};

// The installed service (a CsvLocalization without a table until one is installed or loaded).
Localization& Get();
// Replaces the installed service; null installs a fresh CsvLocalization. Components registered
// with the old service stop hearing its event; install before building interface texts.
void Install(std::unique_ptr<Localization> localization);

}  // namespace sdk::localization
