/*
 * Checks ReadCsv and IsValidUtf8 on small byte strings. AllFields reduces a document to its field
 * values, so one comparison covers the number of records, the number of fields and their contents,
 * while line numbers and problems are asserted separately. An unreadable record costs only itself:
 * it is listed in `problems` with its line, and its neighbours are still read.
 */
#include "sdk/localization/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk::localization {
namespace {

using Fields = std::vector<std::string>;

std::vector<Fields> AllFields(const CsvDocument& document) {
  std::vector<Fields> out;
  for (const auto& record : document.records) out.push_back(record.fields);
  return out;
}

TEST(CsvReader, ReadsWhatRfc4180Allows) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Fields> records;
  };
  // Two commas make three empty fields, but a blank line makes no record at all. A CRLF that ends
  // a row is consumed, while one inside quotes stays in the field byte for byte.
  const Case cases[] = {
      {"plain LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"byte-order mark", "\xEF\xBB\xBFKey,English\n", {{"Key", "English"}}},
      {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"line break inside quotes",
       "\"two\nlines\",x\r\n\"crlf\r\ninside\",y",
       {{"two\nlines", "x"}, {"crlf\r\ninside", "y"}}},
      {"empty fields", ",,\n\"\",x\n", {{"", "", ""}, {"", "x"}}},
      {"spaces are data", " a , b \n", {{" a ", " b "}}},
      {"blank lines skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
      {"UTF-8 text", "日本語,Русский,العربية\n", {{"日本語", "Русский", "العربية"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvDocument document = ReadCsv(c.text);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(document.problems.empty()) << document.problems.front().what;
    EXPECT_EQ(AllFields(document), c.records);
  }
}

TEST(CsvReader, RecordsKeepTheLineTheyStartOn) {
  CsvDocument document = ReadCsv("h\n\"a\nb\nc\"\n\nlast\n");
  ASSERT_EQ(document.records.size(), 3u);
  EXPECT_EQ(document.records[0].line, 1);
  EXPECT_EQ(document.records[1].line, 2);
  EXPECT_EQ(document.records[2].line, 6);
}

TEST(CsvReader, AnUnreadableRecordIsReportedWithItsLineAndReadingGoesOn) {
  struct Case {
    const char* name;
    std::string badLine;
    std::string problem;
  };
  // The unclosed quote must not swallow the rest of the text: reading resumes on the line after
  // the one where the record began, so "after,3" is still found. In the truncated case a comma
  // stands where the third byte of the sequence belongs.
  const Case cases[] = {
      {"unterminated quote", "\"never closed,x", "never closed"},
      {"text after the closing quote", "\"a\"b,x", "after the closing quote"},
      {"quote inside an unquoted field", "a\"b,x", "quote inside an unquoted field"},
      {"truncated UTF-8", "\xE6\x97,x", "not valid UTF-8"},
      {"overlong UTF-8", "\xC0\xAF,x", "not valid UTF-8"},
      {"UTF-16 surrogate", "\xED\xA0\x80,x", "not valid UTF-8"},
      {"Latin-1 byte", "caf\xE9,x", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvDocument document = ReadCsv("first,1\n" + c.badLine + "\nafter,3\n");
    ASSERT_EQ(document.problems.size(), 1u);
    EXPECT_EQ(document.problems[0].line, 2);
    EXPECT_NE(document.problems[0].what.find(c.problem), std::string::npos) << document.problems[0].what;
    EXPECT_EQ(AllFields(document), (std::vector<Fields>{{"first", "1"}, {"after", "3"}}));
  }
}

TEST(CsvReader, AFieldOverTheCapMakesItsRecordUnreadable) {
  // The cap is inclusive and counts bytes per field: "abcd" with 4 passes, "abcde" with 5 does
  // not.
  CsvDocument document = ReadCsv("ok,abcd\nbad,abcde\n", CsvLimits{.maxFieldBytes = 4});
  ASSERT_EQ(document.problems.size(), 1u);
  EXPECT_EQ(document.problems[0].line, 2);
  EXPECT_NE(document.problems[0].what.find("over the cap of 4"), std::string::npos);
  EXPECT_EQ(AllFields(document), (std::vector<Fields>{{"ok", "abcd"}}));
}

TEST(CsvReader, Utf8Validation) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The valid cases run up to U+10FFFF, the last code point, and the case after it is the very
  // next one, which must fail.
  const Case cases[] = {
      {"", true},
      {"ascii", true},
      {"\xC3\xA9", true},           // é
      {"\xE0\xA4\x85", true},       // Devanagari a
      {"\xF0\x9F\x92\x80", true},   // U+1F480
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE0\x80\x80", false},      // overlong
      {"\xF0\x80\x80\x80", false},  // overlong
      {"\x80", false},              // lone continuation
      {"\xC3", false},              // truncated at the end
      {"\xC3\x28", false},          // bad continuation
      {"\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace sdk::localization
