#pragma once
// A reader of comma-separated text as RFC 4180 has it: quoted fields, doubled quotes, line breaks
// inside quotes, CRLF or LF line ends, a final line with or without its line break, and a UTF-8
// byte-order mark. It knows nothing of what the columns mean (text_table.h does).
//
// A record that cannot be read (an unterminated quote, text after a closing quote, a quote inside
// an unquoted field, invalid UTF-8, a field over the size cap) is reported with the line it starts
// on and skipped; reading goes on with the next line. Blank lines are skipped silently.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::localization {

struct CsvRecord {
  int line = 0;  // 1-based line the record starts on
  std::vector<std::string> fields;
};

struct CsvProblem {
  int line = 0;
  std::string what;  // e.g. "a quoted field is never closed"
};

struct CsvDocument {
  std::vector<CsvRecord> records;
  std::vector<CsvProblem> problems;
};

struct CsvLimits {
  std::size_t maxFieldBytes = 4096;  // a longer field makes its record unreadable
};

CsvDocument ReadCsv(std::string_view text, const CsvLimits& limits = {});

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace sdk::localization
