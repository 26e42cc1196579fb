#pragma once
// The localisation service on a CSV table in the content folder: resource "Localization" is the
// file <content>/localization/Localization.csv (the content folder is engine::Application's). The
// file is read whole on the calling thread; it is small and read at start-up.
//
// Threading: main thread only, like the interface.
// Lifetime: owns its table; a failed re-read keeps the table it had.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "sdk/localization/localization.h"
#include "sdk/localization/text_table.h"

namespace sdk::localization {

struct CsvLocalizationDef {
  std::size_t maxFileBytes = 4u << 20;  // a larger table file is refused whole
  CsvLimits limits = {};                // per cell
};

class CsvLocalization final : public Localization {
 public:
  explicit CsvLocalization(CsvLocalizationDef def = {}) : def_(def) {}
  ~CsvLocalization() override { ReleaseHandle(); }

  bool LoadTable(std::string_view resource) override;
  bool SetLanguage(std::string_view name) override;
  const std::string& CurrentLanguage() const override { return language_; }
  std::string Get(std::string_view key) const override;
  bool HasText(std::string_view key) const override { return table_ && table_->Has(key); }

  // The table in force, if any (tests and tools).
  const TextTable* table() const { return table_ ? &*table_ : nullptr; }
  // The file a resource name stands for, or empty for a name that could leave the folder.
  static std::filesystem::path ResourceFile(std::string_view resource);

 private:
  std::optional<std::string> ReadFile(std::string_view resource, const std::filesystem::path& file) const;

  CsvLocalizationDef def_;
  std::optional<TextTable> table_;
  std::string language_{kEnglish};
  mutable std::set<std::string, std::less<>> reportedMissing_;  // keys already logged as missing
};

}  // namespace sdk::localization
