#pragma once
// The table of texts: one row per key, one cell per language, read from CSV whose header row names
// the key column first and then one column per language (language_names.h). It owns the texts and
// the fallback rule: an empty cell (or a language without a column) shows the English text, and a
// key without English text shows the key itself. Reading files is the service's job.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sdk/localization/csv_reader.h"
#include "sdk/localization/language_names.h"

namespace sdk::localization {

struct TableProblem {
  int line = 0;  // 0 for a problem of the whole table (a missing language column)
  std::string what;
  bool fatal = false;  // the table cannot be used at all
};

class TextTable {
 public:
  // Reads a table. Rows with the wrong number of fields, without a key, with a key seen before,
  // or that the CSV reader could not read are reported and skipped; the table is still usable.
  // A header without a key column or without an English column is fatal: no table.
  static std::optional<TextTable> Parse(std::string_view csv, std::vector<TableProblem>& problems,
                                        const CsvLimits& limits = {});

  bool Has(std::string_view key) const { return rows_.contains(std::string(key)); }
  // The text of `key` in `language` with the fallbacks above.
  std::string_view Text(std::string_view key, std::string_view language) const;
  // The cell as written (empty when blank, when the row or the column is missing).
  std::string_view Cell(std::string_view key, std::string_view language) const;
  bool HasColumn(std::string_view language) const;

  // Keys in the order of the file.
  const std::vector<std::string>& keys() const { return keys_; }
  bool operator==(const TextTable&) const = default;

 private:
  const std::vector<std::string>* Row(std::string_view key) const;

  std::vector<int> columnOf_ = std::vector<int>(kLanguageNames.size(), -1);  // per language, -1 if absent
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::vector<std::string>> rows_;  // cells per language index
};

}  // namespace sdk::localization
