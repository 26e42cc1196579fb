#pragma once
// The front-end test fixture: the game's own localisation table from the content folder, a fresh
// localisation service, a system locale the test chooses (LC_ALL, restored afterwards) and a world
// with a hub object carrying Orva and MyLanguage. Each test starts from empty settings (a language
// chosen in one test is stored, and must not decide the next one's start-up language).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "game/frontend/my_language.h"
#include "game/services/orva.h"
#include "game/services/remove_ads_ui.h"
#include "sdk/localization/localization.h"

namespace game::test {

class SystemLocale {
 public:
  explicit SystemLocale(const char* locale) {
    if (const char* old = getenv("LC_ALL")) saved_ = old;
    setenv("LC_ALL", locale, 1);
  }
  ~SystemLocale() {
    if (saved_) {
      setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  SystemLocale(const SystemLocale&) = delete;
  SystemLocale& operator=(const SystemLocale&) = delete;

 private:
  std::optional<std::string> saved_;
};

class FrontendTest : public ::testing::Test {
 protected:
  FrontendTest() {
    engine::Settings::Close();
    sdk::localization::Install(nullptr);
  }
  ~FrontendTest() override {
    world.reset();
    engine::Settings::Close();
    RemoveAdsUI::SetLocalizer({});
    sdk::localization::Install(nullptr);
  }

  // A hub whose MyLanguage starts in the language of `locale`.
  MyLanguage& BuildHub(const char* locale) {
    SystemLocale system(locale);
    engine::Object& hub = world->CreateObject("Orva");
    hub.AddComponent<Orva>();
    return hub.AddComponent<MyLanguage>();
  }
  const std::string& Current() const { return sdk::localization::Get().CurrentLanguage(); }

  std::optional<engine::World> world{std::in_place};
};

}  // namespace game::test
