// Fuzzes the reading of the cross-promotion configuration files: any bytes as the downloaded icon
// or video file. The adverts read must be exactly the lines before the first unreadable one, each
// with its fields as written and its priority as the number its field holds, in line order.
#include "engine/core/log.h"
#include "game/services/my_ads.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Joined(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? std::string(1, separator) : "") + parts[i];
  return text;
}

void Check(std::string_view text, std::size_t needed) {
  const game::PromoConfigFile file = game::ParsePromoConfig(text, needed);
  if (Joined(file.lines, '\n') != text) std::abort();
  const game::PromoConfigFile again = game::ParsePromoConfig(text, needed);
  if (again.adverts.size() != file.adverts.size() || again.problemLine != file.problemLine) std::abort();

  const int readTo = file.problemLine > 0 ? file.problemLine : int(file.lines.size());
  if (file.problemLine > 0 && (file.problem.empty() || file.problemLine >= int(file.lines.size())))
    std::abort();
  int previous = 0;
  for (const game::PromoConfigLine& advert : file.adverts) {
    if (advert.id <= previous || advert.id >= readTo) std::abort();
    previous = advert.id;
    if (advert.fields.size() < needed) std::abort();
    std::string_view row = file.lines[std::size_t(advert.id)];
    if (row.ends_with('\r')) row.remove_suffix(1);
    if (Joined(advert.fields, '\t') != row) std::abort();
    // The priority field holds that number, perhaps with a '+', leading zeros and spaces around it.
    if (std::strtoll(advert.fields[3].c_str(), nullptr, 10) != advert.priority) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text, game::MyAds::kIconFieldCount);
  Check(text, game::MyAds::kVideoFieldCount);
  return 0;
}
