/*
 * Loads a table in stages (name check, file read, parse, comparison) and replaces the table in
 * force only at the end, so each failure path leaves the earlier texts intact. Lookups combine
 * that table with the current language, which is stored apart from it and survives a reload. A
 * changed table and an accepted language both raise OnLanguageChanged, after the state is updated,
 * because listeners read back through Get.
 */
#include "sdk/localization/csv_localization.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace sdk::localization {
namespace {

// Resource names are folder-relative names of letters, digits, '_', '-' and '/' between names.
bool IsSafeResourceName(std::string_view resource) {
  // Dots, backslashes and colons fail the character test below, so ".." and drive names are
  // refused. "ui/Menu" passes; "/Menu", "ui//Menu" and "../Menu" do not.
  if (resource.empty() || resource.front() == '/' || resource.back() == '/') return false;
  if (resource.find("//") != std::string_view::npos) return false;
  return std::all_of(resource.begin(), resource.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '/';
  });
}

}  // namespace

std::filesystem::path CsvLocalization::ResourceFile(std::string_view resource) {
  if (!IsSafeResourceName(resource)) return {};
  return engine::Application::ContentPath() / "localization" / (std::string(resource) + ".csv");
}

std::optional<std::string> CsvLocalization::ReadFile(std::string_view resource,
                                                     const std::filesystem::path& file) const {
  std::error_code error;
  auto size = std::filesystem::file_size(file, error);
  if (error) {
    engine::Log::Errorf("localisation table {}: cannot read {} ({}); the texts in force are kept", resource,
                        file.string(), error.message());
    return std::nullopt;
  }
  if (size > def_.maxFileBytes) {
    engine::Log::Errorf(
        "localisation table {}: {} is {} bytes, over the cap of {}; the texts in force are kept", resource,
        file.string(), size, def_.maxFileBytes);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  // The buffer has the size measured above, so a file that shrank since then fails the read
  // instead of giving a cut-off table. An empty file passes here and is turned down by the parser.
  std::string text(std::size_t(size), '\0');
  if (!in.read(text.data(), std::streamsize(size))) {
    engine::Log::Errorf("localisation table {}: reading {} failed; the texts in force are kept", resource,
                        file.string());
    return std::nullopt;
  }
  return text;
}

bool CsvLocalization::LoadTable(std::string_view resource) {
  auto file = ResourceFile(resource);
  if (file.empty()) {
    engine::Log::Errorf(
        "localisation table \"{}\": not a resource name (letters, digits, _, - and /); the texts "
        "in force are kept",
        resource);
    return table_.has_value();
  }
  auto text = ReadFile(resource, file);
  if (!text) return table_.has_value();

  std::vector<TableProblem> problems;
  auto table = TextTable::Parse(*text, problems, def_.limits);
  for (const auto& problem : problems) {
    if (problem.line > 0) {
      engine::Log::Warningf("localisation table {}, line {}: {}", resource, problem.line, problem.what);
    } else {
      engine::Log::Warningf("localisation table {}: {}", resource, problem.what);
    }
  }
  if (!table) {
    engine::Log::Errorf("localisation table {}: unusable; the texts in force are kept", resource);
    return table_.has_value();
  }
  if (table_ && *table_ == *table) return true;  // the same table again: nothing to refresh
  table_ = std::move(table);
  // Cleared so that a key the new table also lacks is logged once more.
  reportedMissing_.clear();
  OnLanguageChanged.Raise();
  return true;
}

bool CsvLocalization::SetLanguage(std::string_view name) {
  // The check is against the fixed language list, not the table's columns: a listed language
  // without a column is accepted and shows English.
  if (!LanguageIndex(name)) {
    engine::Log::Warningf("localisation: \"{}\" is not a language of the table; {} stays in force", name,
                          language_);
    return false;
  }
  language_.assign(name);
  OnLanguageChanged.Raise();
  return true;
}

std::string CsvLocalization::Get(std::string_view key) const {
  // A row whose cells are empty still counts as present, so Text returns the key without a
  // warning.
  if (table_ && table_->Has(key)) return std::string(table_->Text(key, language_));
  if (!reportedMissing_.contains(key)) {
    reportedMissing_.emplace(key);
    engine::Log::Warningf("localisation: no text for key \"{}\"{}; the key is shown instead", key,
                          table_ ? "" : " (no table is loaded)");
  }
  return std::string(key);
}

}  // namespace sdk::localization
