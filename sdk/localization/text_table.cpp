/*
 * Turns CSV records into a map from key to one cell per known language, stored in the order of the
 * language list, so lookups do not depend on the file's column order. The header is settled first
 * because it fixes the row width and each language's field; rows are then taken one at a time, and
 * a bad one is reported and dropped. Text layers the fallbacks over Cell, which answers with an
 * empty view when nothing is there.
 */
#include "sdk/localization/text_table.h"

#include <fmt/format.h>

namespace sdk::localization {
namespace {

constexpr int kEnglishIndex = 0;
// Ties the index to the name, so reordering the language list stops the build instead of moving
// the fallback to another language.
static_assert(kLanguageNames[kEnglishIndex] == kEnglish);

struct Header {
  std::vector<int> languageOfField;  // per field after the key: language index or -1 (ignored)
  std::vector<int> columnOf = std::vector<int>(kLanguageNames.size(), -1);
};

std::optional<Header> ReadHeader(const CsvRecord& record, std::vector<TableProblem>& problems) {
  // The first header cell may hold any non-empty text; its wording is not compared with anything.
  if (record.fields.size() < 2 || record.fields[0].empty()) {
    problems.push_back({record.line, "the header names no key column and no language; no table", true});
    return std::nullopt;
  }
  Header header;
  for (std::size_t field = 1; field < record.fields.size(); ++field) {
    const std::string& name = record.fields[field];
    auto language = LanguageIndex(name);
    if (!language) {
      // Column numbers in messages are 1-based and include the key column, so the first language
      // column is reported as 2.
      problems.push_back(
          {record.line, fmt::format("column {} \"{}\" is not a language; ignored", field + 1, name)});
    } else if (header.columnOf[std::size_t(*language)] >= 0) {
      problems.push_back({record.line, fmt::format("column {} repeats {}; ignored", field + 1, name)});
      // The first column of a language wins; the repeat is marked -1 like an unknown one.
      language.reset();
    } else {
      header.columnOf[std::size_t(*language)] = int(field);
    }
    header.languageOfField.push_back(language.value_or(-1));
  }
  if (header.columnOf[kEnglishIndex] < 0) {
    problems.push_back(
        {record.line, "the header has no English column, which every text falls back to; no table", true});
    return std::nullopt;
  }
  for (std::size_t language = 0; language < kLanguageNames.size(); ++language) {
    if (header.columnOf[language] < 0) {
      problems.push_back(
          {0, fmt::format("no {} column; its texts fall back to English", kLanguageNames[language])});
    }
  }
  return header;
}

}  // namespace

std::optional<TextTable> TextTable::Parse(std::string_view csv, std::vector<TableProblem>& problems,
                                          const CsvLimits& limits) {
  CsvDocument document = ReadCsv(csv, limits);
  for (auto& problem : document.problems) problems.push_back({problem.line, problem.what + "; row skipped"});
  if (document.records.empty()) {
    problems.push_back({0, "the table is empty; no table", true});
    return std::nullopt;
  }
  // A header line the reader could not read comes before the first record it could.
  if (!document.problems.empty() && document.problems.front().line < document.records.front().line) {
    problems.push_back({document.problems.front().line, "the header row is unreadable; no table", true});
    return std::nullopt;
  }
  auto header = ReadHeader(document.records.front(), problems);
  if (!header) return std::nullopt;

  TextTable table;
  table.columnOf_ = header->columnOf;
  std::unordered_map<std::string, int> lineOfKey;
  // Ignored columns count towards the width too, so rows must still supply a field for them.
  std::size_t width = document.records.front().fields.size();
  for (std::size_t r = 1; r < document.records.size(); ++r) {
    CsvRecord& record = document.records[r];
    if (record.fields.size() != width) {
      problems.push_back({record.line, fmt::format("{} fields where the header has {}; row skipped",
                                                   record.fields.size(), width)});
      continue;
    }
    const std::string& key = record.fields[0];
    if (key.empty()) {
      problems.push_back({record.line, "the row has no key; row skipped"});
      continue;
    }
    // The first accepted row wins. A row skipped earlier, for example for its width, was not
    // recorded and does not block its key.
    if (auto seen = lineOfKey.find(key); seen != lineOfKey.end()) {
      problems.push_back({record.line, fmt::format("key \"{}\" is already defined on line {}; row skipped",
                                                   key, seen->second)});
      continue;
    }
    // Cells start empty, and a language without a column stays that way, which Text treats like a
    // blank cell.
    std::vector<std::string> cells(kLanguageNames.size());
    for (std::size_t language = 0; language < kLanguageNames.size(); ++language) {
      int field = header->columnOf[language];
      // Language fields start at 1 and each belongs to one language, so moving them leaves the key
      // in field 0 intact and empties no field twice.
      if (field >= 0) cells[language] = std::move(record.fields[std::size_t(field)]);
    }
    lineOfKey.emplace(key, record.line);
    table.keys_.push_back(key);
    table.rows_.emplace(key, std::move(cells));
  }
  return table;
}

const std::vector<std::string>* TextTable::Row(std::string_view key) const {
  // The map has no lookup by string_view, so a temporary string is built for each search.
  auto found = rows_.find(std::string(key));
  return found == rows_.end() ? nullptr : &found->second;
}

bool TextTable::HasColumn(std::string_view language) const {
  auto index = LanguageIndex(language);
  return index && columnOf_[std::size_t(*index)] >= 0;
}

std::string_view TextTable::Cell(std::string_view key, std::string_view language) const {
  const auto* row = Row(key);
  auto index = LanguageIndex(language);
  if (!row || !index) return {};
  return (*row)[std::size_t(*index)];
}

// The view may point into the table or at the caller's key, so it must not outlive either;
// CsvLocalization::Get copies it.
std::string_view TextTable::Text(std::string_view key, std::string_view language) const {
  if (auto cell = Cell(key, language); !cell.empty()) return cell;
  if (auto english = Cell(key, kEnglish); !english.empty()) return english;
  return key;
}

}  // namespace sdk::localization
