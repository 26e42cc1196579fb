#pragma once
// The remote configuration document: one JSON object whose members are the keys, with string,
// number or boolean values ({"adsRate": 150, "usePriceLayer": false, "iconAdConfigURL": "https://…"}).
// Owns only the parse; what the keys mean is the game's.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

struct ConfigDocument {
  std::string problem;                                     // empty when the document is usable
  std::map<std::string, std::string, std::less<>> values;  // each value as text (see DefaultText)
  std::vector<std::string> skippedKeys;  // members whose value is null, an array or an object
};

// Parses `body`. Anything but a JSON object is a problem and yields no values.
ConfigDocument ParseConfigDocument(std::string_view body);

}  // namespace sdk::analytics
