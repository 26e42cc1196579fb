/*
 * Reads the guns file in stages, each of which stops at its first problem: size and access, JSON
 * syntax, the list of weapons, then the fields of each weapon. LoadWeaponFile fetches the bytes
 * and hands them to ReadWeaponFile, which works on text alone. Errors travel up as strings,
 * gaining the field path in WeaponReader and the file name at the top. A single bad field refuses
 * the whole file, so callers get either all the weapons or an empty catalog.
 */
#include "framework/weapon_file.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/json_reader.h"

namespace framework {
namespace {

using nlohmann::json;

// 1,048,576 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// The one place the guns file's text becomes a JSON tree; nullopt (with the parser's message) when
// the text is not JSON.
std::optional<json> ParseJson(std::string_view text, std::string& error) {
  engine::data::JsonParse parsed = engine::data::ParseJson(text);
  if (!parsed) error = std::move(parsed.error);
  return std::move(parsed.document);
}

// Reads the fields of one weapon object, keeping the first problem with its field path.
class WeaponReader {
 public:
  // Keeps a reference to the node, so the JSON tree must outlive the reader.
  WeaponReader(const json& node, std::string path) : node_(node), path_(std::move(path)) {}

  const std::string& error() const { return error_; }

  // The lower bound is exclusive and the upper one inclusive. `out` changes only on success, so an
  // absent optional field keeps the value it had.
  void Number(const char* key, float& out, float above, float atMost, bool required = true) {
    const json* v = Field(key, required);
    if (!v) return;
    if (!v->is_number()) return Fail(key, "a number is needed");
    double d = v->get<double>();
    // Checked as the float it is kept as: a number too small for a float would become 0.
    const float f = std::isfinite(d) && std::fabs(d) <= double(atMost) ? float(d) : 0.f;
    // With a lower bound of 0, 1e-50 passes as a double but becomes 0 as a float, so it is
    // refused. Values over the limit are never converted, since they might not fit a float.
    if (!std::isfinite(d) || !(f > above) || d > double(atMost))
      return Fail(key, fmt::format("must be above {} and at most {} (got {})", above, atMost, d));
    out = f;
  }
  // Unlike Number, this accepts 0, which is a meaningful value for spread and recoil.
  void NonNegative(const char* key, float& out, float atMost) {
    const json* v = Field(key, true);
    if (!v) return;
    if (!v->is_number()) return Fail(key, "a number is needed");
    double d = v->get<double>();
    if (!std::isfinite(d) || d < 0 || d > double(atMost))
      return Fail(key, fmt::format("must be 0 … {} (got {})", atMost, d));
    out = float(d);
  }
  void Whole(const char* key, int& out, int least, int most) {
    const json* v = Field(key, true);
    if (!v) return;
    // 30.0 is refused as well, because the parser stores a number with a decimal point as floating
    // point.
    if (!v->is_number_integer()) return Fail(key, "a whole number is needed");
    auto n = v->get<long long>();
    // Compared before narrowing to int: 4294967297 is refused here, where a 32-bit cast could have
    // turned it into 1.
    if (n < least || n > most) return Fail(key, fmt::format("must be {} … {} (got {})", least, most, n));
    out = int(n);
  }
  void Flag(const char* key, bool& out) {
    const json* v = Field(key, true);
    if (!v) return;
    if (!v->is_boolean()) return Fail(key, "true or false is needed");
    out = v->get<bool>();
  }
  void Text(const char* key, std::string& out) {
    const json* v = Field(key, true);
    if (!v) return;
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
      return Fail(key, "a non-empty text is needed");
    out = v->get<std::string>();
  }
  // Only the first problem is kept, so the order of the checks decides which one is reported.
  // Reading carries on after a failure, and the caller looks at error() at the end.
  void Fail(std::string_view key, std::string_view problem) {
    if (error_.empty()) error_ = fmt::format("{}.{}: {}", path_, key, problem);
  }
  // Every key of the object must be one this format knows.
  void RejectUnknown(std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : node_.items()) {
      bool listed = false;
      for (std::string_view k : known) listed = listed || k == key;
      if (!listed) Fail(key, "unknown field");
    }
  }

 private:
  // Null means there is nothing to read, whether the field is optional or its absence has just
  // been recorded; callers simply return. Otherwise the pointer leads into the node itself.
  const json* Field(const char* key, bool required) {
    auto it = node_.find(key);
    if (it == node_.end()) {
      if (required) Fail(key, "missing");
      return nullptr;
    }
    return &*it;
  }
  const json& node_;
  std::string path_;
  std::string error_;
};

std::string ReadWeapon(const json& node, const std::string& path, WeaponDef& w) {
  if (!node.is_object()) return path + ": an object is needed";
  WeaponReader r(node, path);
  // Runs before the fields are read so that a misspelt key is named: "damge" reports an unknown
  // field rather than a missing "damage". A new field must be added to this list as well as read
  // below.
  r.RejectUnknown({"id", "name", "damage", "fireRate", "automatic", "magazine", "reloadTime", "spreadStill",
                   "spreadMoving", "range", "recoil", "ammo", "bullet", "scopeFov"});
  r.Whole("id", w.id, 1, 99);
  r.Text("name", w.name);
  r.Number("damage", w.damage, 0, 10000);
  // The rate must stay above 0 because ShotInterval divides by it; the top rate of 3600 gives one
  // shot every 1/60 second.
  r.Number("fireRate", w.fireRate, 0, 3600);
  r.Flag("automatic", w.automatic);
  r.Whole("magazine", w.magazine, 1, 1000);
  r.Number("reloadTime", w.reloadTime, 0, 60);
  r.NonNegative("spreadStill", w.spreadStill, 45);
  r.NonNegative("spreadMoving", w.spreadMoving, 45);
  r.Number("range", w.range, 0, 10000);
  r.NonNegative("recoil", w.recoil, 45);
  r.Text("ammo", w.ammo);
  r.Text("bullet", w.bullet);
  // Leaving the field out keeps the default 0, meaning no scope. Writing 0 explicitly is an error,
  // because the lower bound is exclusive.
  r.Number("scopeFov", w.scopeFieldOfView, 0, 179, /*required=*/false);
  // Equal spreads pass. The comparison waits for clean reads because a failed field still holds
  // its WeaponDef default.
  if (r.error().empty() && w.spreadMoving < w.spreadStill)
    r.Fail("spreadMoving",
           fmt::format("must not be below spreadStill ({} < {})", w.spreadMoving, w.spreadStill));
  return r.error();
}

// Returns an empty string on success. After an error `out` may already hold the weapons before the
// bad one, so the caller must clear it.
std::string ReadCatalog(const json& doc, WeaponCatalog& out) {
  if (!doc.is_object()) return "the document must be an object with \"weapons\"";
  for (const auto& [key, value] : doc.items())
    if (key != "weapons") return key + ": unknown field";
  auto list = doc.find("weapons");
  if (list == doc.end()) return "weapons: missing";
  if (!list->is_array() || list->empty()) return "weapons: a non-empty list is needed";
  std::set<int> ids;
  std::set<std::string> names;
  for (std::size_t i = 0; i < list->size(); ++i) {
    std::string path = fmt::format("weapons[{}]", i);
    WeaponDef w;
    if (std::string error = ReadWeapon((*list)[i], path, w); !error.empty()) return error;
    // Ids and names must be unique because the catalog's lookups return the first match, which
    // would leave a later duplicate unreachable.
    if (!ids.insert(w.id).second) return fmt::format("{}.id: {} is used by an earlier weapon", path, w.id);
    if (!names.insert(w.name).second)
      return fmt::format("{}.name: \"{}\" is used by an earlier weapon", path, w.name);
    out.weapons.push_back(std::move(w));
  }
  return {};
}

}  // namespace

WeaponFileResult ReadWeaponFile(std::string_view text, std::string_view fileName) {
  WeaponFileResult result;
  std::string error;
  std::optional<json> doc = ParseJson(text, error);
  if (doc) error = ReadCatalog(*doc, result.catalog);
  if (!error.empty()) {
    // Discards weapons read before the error, so a refused file never yields part of a catalog.
    result.catalog = {};
    result.error = fmt::format("{}: {}", fileName, error);
  }
  return result;
}

WeaponFileResult LoadWeaponFile(const std::filesystem::path& file) {
  WeaponFileResult result;
  std::error_code ec;
  // The error_code overload reports a missing file through `ec` instead of throwing.
  std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    result.error = fmt::format("{}: cannot be read ({})", file.string(), ec.message());
  } else if (size > kMaxFileBytes) {
    result.error = fmt::format("{}: {} bytes is over the 1 MiB limit", file.string(), size);
  } else {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that failed to open has its fail bit set without end-of-file, so it is reported here
    // rather than parsed as empty text.
    if (!in && !in.eof()) {
      result.error = fmt::format("{}: cannot be read", file.string());
    } else {
      result = ReadWeaponFile(text, file.filename().string());
    }
  }
  // Logs failures from every branch above in one place; ReadWeaponFile itself only returns them.
  if (!result) engine::Log::Errorf("weapons: {}; no guns are loaded", result.error);
  return result;
}

}  // namespace framework
