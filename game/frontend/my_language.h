#pragma once
// MyLanguage: the service hub's language component. When created it reads the localisation table,
// puts the system language's choice in force and remembers it in curLanguage, which the language
// panel reads and writes. It also hands the service's texts to the remove-ads screen. It is reached
// through HubLanguage() (the hub's myLanguage). A language the player chooses is stored for the next
// start (ChooseLanguage).
#include "engine/core/component.h"
#include "game/frontend/languages.h"

namespace game {

class MyLanguage : public engine::Component {
 public:
  using Languages = game::Languages;
  Languages curLanguage = Languages::English;  // the language in force as far as the panel knows it

 protected:
  void OnCreate() override;
};

// The MyLanguage on the live hub's object (Orva::Instance), or null without a hub or component.
MyLanguage* HubLanguage();

// The player's choice: the language goes in force for this run, the hub's MyLanguage learns it and
// it is stored for the next start. The language panel and the options screen both choose this way.
void ChooseLanguage(Languages language);

}  // namespace game
