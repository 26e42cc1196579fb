/*
 * Registers the service layer's screen templates and assembles the hub object that carries its
 * services. Templates are registered by name, so a screen can be looked up when a service opens
 * it. The hub is put together inside one build scope, which lets values from the definition be
 * written into components already added to the object.
 */
#include "game/services/service_hub.h"

#include "engine/core/prefab.h"
#include "game/feedback/my_shake.h"
#include "game/services/ad_networks.h"
#include "game/services/ads.h"
#include "game/services/my_admob_ads.h"
#include "game/services/my_ads.h"
#include "game/services/my_firebase.h"
#include "game/services/my_kestrin_ads.h"
#include "game/services/my_privacy.h"
#include "game/services/my_remove_ads.h"
#include "game/services/my_review.h"
#include "game/services/my_social.h"
#include "game/services/my_tips.h"
#include "game/services/orva.h"
#include "game/services/privacy_dialog.h"
#include "game/services/remove_ads_ui.h"

namespace game {

void RegisterServiceResources() {
  engine::Resources::Register(MyRemoveAds::kRemoveAdsUI, &RemoveAdsUI::Build);
  MyTips::RegisterTemplates();
  RegisterPrivacyTemplates();
}

engine::Object& BuildServiceHub(engine::World& world, const OrvaDef& def) {
  engine::BuildScope build(world);  // fields are set before the creation callbacks run
  engine::Object& hub = world.CreateObject("Orva");
  hub.AddComponent<Orva>().curChannel = def.curChannel;
  auto& networks = hub.AddComponent<AdNetworks>();
  // An unset simulation skips this call; a default OrvaDef holds a default AdSimDef, so it does
  // simulate.
  if (def.adSimulation) networks.Simulate(*def.adSimulation);
  hub.AddComponent<Ads>();
  hub.AddComponent<MyAdmobAds>();
  hub.AddComponent<MyKestrinAds>();
  hub.AddComponent<MyRemoveAds>();
  hub.AddComponent<MyShake>();
  hub.AddComponent<MyAds>();
  hub.AddComponent<MyReview>();
  hub.AddComponent<MyPrivacy>();
  hub.AddComponent<MyTips>();
  hub.AddComponent<MyFirebase>().services = def.firebase;
  // The social account gets an object of its own, so the returned hub does not contain it.
  BuildMySocial(world, def.gamesStore);
  return hub;
}

}  // namespace game
