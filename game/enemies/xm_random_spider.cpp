#include "game/enemies/xm_random_spider.h"

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

void XM_RandomSpider::OnEnable() {
  if (SpiderTypes.empty()) {
    // Once per spider: the pool hands the same copy out level after level.
    if (!warnedNoLooks_)
      engine::Log::Warningf("XM_RandomSpider on '{}': SpiderTypes is empty; the spider keeps the look it has",
                            object().name());
    warnedNoLooks_ = true;
    return;
  }
  const int chosen = engine::Random::Range(0, int(SpiderTypes.size()));
  for (int i = 0; i < int(SpiderTypes.size()); ++i)
    if (engine::Object* look = SpiderTypes[std::size_t(i)].get()) look->SetActive(i == chosen);
}

}  // namespace game
