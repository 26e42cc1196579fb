#pragma once
// Language: the English/Chinese object switch. At the first frame it shows the English-only or the
// Chinese-only objects of its scene according to GameData.language (NotSet changes nothing). Empty
// entries of either list are skipped; the objects belong to the scene.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class Language : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> English;            // scene setting
  std::vector<engine::Ref<engine::Object>> ChineseSimplified;  // scene setting

  // Applies GameData.language to both lists now.
  void Apply();

 protected:
  void OnStart() override { Apply(); }
};

}  // namespace game
