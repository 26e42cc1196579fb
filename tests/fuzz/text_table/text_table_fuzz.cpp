// Fuzzes the localisation table: any bytes as the CSV file. What the reader keeps, written out again
// as CSV, must read back to the same records; a table read twice is the same table; and every key
// of a table has a text in every language, as the fallback rule promises.
#include "engine/core/log.h"
#include "sdk/localization/csv_reader.h"
#include "sdk/localization/language_names.h"
#include "sdk/localization/text_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace sdk::localization;

// Every field quoted, quotes doubled, LF line ends.
std::string WriteCsv(const std::vector<CsvRecord>& records) {
  std::string text;
  for (const CsvRecord& record : records) {
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      if (i > 0) text += ',';
      text += '"';
      for (const char c : record.fields[i]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += '"';
    }
    text += '\n';
  }
  return text;
}

void CheckCsvRoundTrip(std::string_view text) {
  const CsvDocument document = ReadCsv(text);
  const CsvDocument again = ReadCsv(WriteCsv(document.records));
  if (!again.problems.empty() || again.records.size() != document.records.size()) std::abort();
  for (std::size_t r = 0; r < document.records.size(); ++r)
    if (again.records[r].fields != document.records[r].fields) std::abort();
}

void CheckTable(std::string_view text) {
  std::vector<TableProblem> problems;
  const auto table = TextTable::Parse(text, problems);
  std::vector<TableProblem> problemsAgain;
  const auto again = TextTable::Parse(text, problemsAgain);
  if (table.has_value() != again.has_value() || (table && *table != *again)) std::abort();
  if (problems.size() != problemsAgain.size()) std::abort();
  if (!table) return;
  if (!table->HasColumn(kEnglish)) std::abort();
  for (const std::string& key : table->keys()) {
    if (key.empty() || !table->Has(key)) std::abort();
    for (const std::string_view language : kLanguageNames) {
      const std::string_view shown = table->Text(key, language);
      const std::string_view cell = table->Cell(key, language);
      if (shown.empty() || (!cell.empty() && shown != cell)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckCsvRoundTrip(text);
  CheckTable(text);
  return 0;
}
