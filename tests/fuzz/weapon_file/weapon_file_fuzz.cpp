// Fuzzes the guns file reader: any bytes as content/weapons/guns.json. A catalog that is read must
// hold only guns the weapon handler can fire (every value within the range the format gives), and
// written out again as a guns file it must read back to the same catalog.
#include "engine/core/log.h"
#include "framework/weapon_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using framework::WeaponDef;

// The low end is excluded and the high end allowed: with 0 and 10000, a damage of 0 fails and
// 10000 passes.
bool Above(float value, float low, float high) {
  return std::isfinite(value) && value > low && value <= high;
}
bool Within(float value, float low, float high) {
  return std::isfinite(value) && value >= low && value <= high;
}

// The lower bound of spreadMoving is the gun's own spreadStill, so a still spread of 3 with a
// moving spread of 2 fails although both lie within 0 to 45. A scopeFieldOfView of 0 passes.
bool Usable(const WeaponDef& w) {
  return w.id >= 1 && w.id <= 99 && !w.name.empty() && Above(w.damage, 0, 10000) &&
         Above(w.fireRate, 0, 3600) && std::isfinite(w.ShotInterval()) && w.magazine >= 1 &&
         w.magazine <= 1000 && Above(w.reloadTime, 0, 60) && Within(w.spreadStill, 0, 45) &&
         Within(w.spreadMoving, w.spreadStill, 45) && Above(w.range, 0, 10000) && Within(w.recoil, 0, 45) &&
         !w.ammo.empty() && !w.bullet.empty() && Within(w.scopeFieldOfView, 0, 179);
}

nlohmann::json Written(const WeaponDef& w) {
  nlohmann::json gun = {{"id", w.id},
                        {"name", w.name},
                        {"damage", w.damage},
                        {"fireRate", w.fireRate},
                        {"automatic", w.automatic},
                        {"magazine", w.magazine},
                        {"reloadTime", w.reloadTime},
                        {"spreadStill", w.spreadStill},
                        {"spreadMoving", w.spreadMoving},
                        {"range", w.range},
                        {"recoil", w.recoil},
                        {"ammo", w.ammo},
                        {"bullet", w.bullet}};
  // Without a scope the key is left out, and the reader must then come back with the same
  // scopeFieldOfView for Same to hold.
  if (w.hasScope()) gun["scopeFov"] = w.scopeFieldOfView;
  return gun;
}

// Floats are compared exactly, with no tolerance, so the values must survive the trip through JSON
// text bit for bit or as equal zeros. Usable has already refused NaN, which would not equal
// itself.
bool Same(const WeaponDef& a, const WeaponDef& b) {
  return a.id == b.id && a.name == b.name && a.damage == b.damage && a.fireRate == b.fireRate &&
         a.automatic == b.automatic && a.magazine == b.magazine && a.reloadTime == b.reloadTime &&
         a.spreadStill == b.spreadStill && a.spreadMoving == b.spreadMoving && a.range == b.range &&
         a.recoil == b.recoil && a.ammo == b.ammo && a.bullet == b.bullet &&
         a.scopeFieldOfView == b.scopeFieldOfView;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const framework::WeaponFileResult result = framework::ReadWeaponFile(text, "guns.json");
  if (!result) {
    // A refusal must hand back no guns at all, and its error must start with the file name passed
    // in.
    if (!result.catalog.weapons.empty() || !result.error.starts_with("guns.json: ")) std::abort();
    return 0;
  }
  // A file without guns has to be refused, so success with an empty catalog is a failure.
  if (result.catalog.weapons.empty()) std::abort();
  nlohmann::json written = {{"weapons", nlohmann::json::array()}};
  for (const WeaponDef& w : result.catalog.weapons) {
    if (!Usable(w)) std::abort();
    written["weapons"].push_back(Written(w));
  }
  // The dump throws on text that is not valid UTF-8, so a name the reader let through with broken
  // bytes would end the run here.
  const framework::WeaponFileResult again = framework::ReadWeaponFile(written.dump(), "guns.json");
  if (!again || again.catalog.weapons.size() != result.catalog.weapons.size()) std::abort();
  // Guns are matched by index, so a changed order fails too.
  for (std::size_t i = 0; i < again.catalog.weapons.size(); ++i)
    if (!Same(again.catalog.weapons[i], result.catalog.weapons[i])) std::abort();
  return 0;
}
