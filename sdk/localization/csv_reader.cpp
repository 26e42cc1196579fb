/*
 * Splits CSV text into records from front to back, with ReadCsv owning the position and line
 * number and lending them to RecordParser by reference. A record gives either all its fields or an
 * error; after an error ReadCsv discards how far the parser got and resumes on the line below the
 * record's first. UTF-8 is checked per field, so a bad byte is reported against its record instead
 * of failing the whole text.
 */
#include "sdk/localization/csv_reader.h"

#include <fmt/format.h>

#include <optional>

namespace sdk::localization {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads one record starting at `pos`; on success `pos` ends past its line break.
class RecordParser {
 public:
  RecordParser(std::string_view text, const CsvLimits& limits) : text_(text), limits_(limits) {}

  // The record's fields, or nothing with `error` set. `pos` and `line` move past what was read.
  std::optional<std::vector<std::string>> Read(std::size_t& pos, int& line, std::string& error) {
    std::vector<std::string> fields;
    while (true) {
      std::string field;
      // After a trailing comma at the end of the text, pos equals the size; substr then gives an
      // empty view and one more empty field is read. "a," has two fields.
      bool ok = text_.substr(pos).starts_with('"') ? ReadQuoted(pos, line, field, error)
                                                   : ReadUnquoted(pos, field, error);
      if (!ok) return std::nullopt;
      // The cap applies to the unescaped content, so enclosing quotes and the second of a doubled
      // pair do not count.
      if (field.size() > limits_.maxFieldBytes) {
        error = fmt::format("field {} is {} bytes long, over the cap of {}", fields.size() + 1, field.size(),
                            limits_.maxFieldBytes);
        return std::nullopt;
      }
      if (!IsValidUtf8(field)) {
        error = fmt::format("field {} is not valid UTF-8", fields.size() + 1);
        return std::nullopt;
      }
      fields.push_back(std::move(field));
      if (pos < text_.size() && text_[pos] == ',') {
        ++pos;
        continue;
      }
      SkipLineBreak(pos, line);
      return fields;
    }
  }

 private:
  bool AtRecordEnd(std::size_t pos) const {
    // A '\r' without a following '\n' does not end a record; it stays in the field as ordinary
    // text.
    return pos >= text_.size() || text_[pos] == '\n' || text_.substr(pos).starts_with("\r\n");
  }

  void SkipLineBreak(std::size_t& pos, int& line) const {
    if (pos >= text_.size()) return;
    // Reached only at a record end, where '\r' is known to be followed by '\n', so stepping over
    // two bytes stays within the text.
    pos += text_[pos] == '\r' ? 2 : 1;
    ++line;
  }

  bool ReadUnquoted(std::size_t& pos, std::string& field, std::string& error) const {
    std::size_t start = pos;
    while (pos < text_.size() && text_[pos] != ',' && !AtRecordEnd(pos)) {
      if (text_[pos] == '"') {
        error = "a quote inside an unquoted field (quote the whole field and double the quote)";
        return false;
      }
      ++pos;
    }
    field.assign(text_.substr(start, pos - start));
    return true;
  }

  bool ReadQuoted(std::size_t& pos, int& line, std::string& field, std::string& error) const {
    ++pos;  // the opening quote
    while (true) {
      std::size_t quote = text_.find('"', pos);
      if (quote == std::string_view::npos) {
        error = "a quoted field is never closed";
        return false;
      }
      std::string_view part = text_.substr(pos, quote - pos);
      // Line breaks inside quotes are counted here so that later records report their true line;
      // "\r\n" counts once, by its '\n'.
      for (char c : part) line += c == '\n' ? 1 : 0;
      field.append(part);
      pos = quote + 1;
      // For "a""b" in quotes, the first pass appends a and one quote, the second appends b and
      // finds the closing quote, giving a"b.
      if (pos < text_.size() && text_[pos] == '"') {  // a doubled quote stands for one
        field.push_back('"');
        ++pos;
        continue;
      }
      if (pos < text_.size() && text_[pos] != ',' && !AtRecordEnd(pos)) {
        error = "text after the closing quote of a field";
        return false;
      }
      return true;
    }
  }

  // Both members are borrowed, so the parser must not outlive the text and limits it was given.
  std::string_view text_;
  const CsvLimits& limits_;
};

bool IsBlankLine(std::string_view text, std::size_t pos) {
  return pos < text.size() && (text[pos] == '\n' || text.substr(pos).starts_with("\r\n"));
}

std::size_t NextLineStart(std::string_view text, std::size_t pos) {
  std::size_t newline = text.find('\n', pos);
  return newline == std::string_view::npos ? text.size() : newline + 1;
}

int Continuation(unsigned char byte) {
  // 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF are continuation bytes, so
  // none of them is accepted as a lead.
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return -1;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int extra = Continuation(lead);
    // The index of the sequence's last byte must lie within the text: a three-byte lead at 0 in a
    // text of two bytes gives 0 + 2 >= 2 and is refused.
    if (extra < 0 || i + std::size_t(extra) >= text.size()) return false;
    auto second = static_cast<unsigned char>(text[i + 1]);
    // The second byte's range rules out overlong forms, surrogates and code points over U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (second < low || second > high) return false;
    for (int k = 2; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += std::size_t(extra) + 1;
  }
  return true;
}

CsvDocument ReadCsv(std::string_view text, const CsvLimits& limits) {
  CsvDocument document;
  // Left in place, the mark would join the first field, and a quoted first field would no longer
  // begin with its quote and would fail to read.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  RecordParser parser(text, limits);
  std::size_t pos = 0;
  int line = 1;
  while (pos < text.size()) {
    if (IsBlankLine(text, pos)) {
      pos = NextLineStart(text, pos);
      ++line;
      continue;
    }
    std::size_t start = pos;
    int startLine = line;
    std::string error;
    if (auto fields = parser.Read(pos, line, error)) {
      document.records.push_back(CsvRecord{startLine, std::move(*fields)});
      continue;
    }
    // Problems and records are each appended in ascending order of starting line, which
    // TextTable::Parse relies on to spot an unreadable header.
    document.problems.push_back(CsvProblem{startLine, std::move(error)});
    // Go on with the line after the one the bad record started on: an unclosed quote must not
    // swallow every row after it.
    pos = NextLineStart(text, start);
    // The parser may have moved line past breaks inside quotes, so it is recomputed from the
    // start, just as pos is.
    line = startLine + 1;
  }
  return document;
}

}  // namespace sdk::localization
