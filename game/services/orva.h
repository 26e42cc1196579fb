#pragma once
// Orva: the service hub, one persistent object that carries the service components (adverts,
// remove-ads, the ad networks, haptic feedback, review, privacy, notices) and is reached through the static
// Orva::Instance. It fixes the frame rate, holds the build's distribution channel and, in a China-channel
// build whose privacy terms were never accepted, stops game time behind the privacy dialog.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/net/http.h"
#include "game/services/channel.h"

namespace game {

class Ads;
class AdNetworks;
class MyAdmobAds;
class MyKestrinAds;
class MyRemoveAds;
class MyShake;
class MyAds;
class MyReview;
class MyPrivacy;
class MyTips;

class Orva : public engine::Component {
 public:
  // The live hub; empty until the first hub is created (and once it is gone with its world).
  static inline engine::Ref<Orva> Instance;

  Channel curChannel = Channel::GooglePlay;  // scene setting
  bool isLoading = true;                     // the loading screen runs

  // Raised when the privacy dialog opens at creation (after MyPrivacy opened it; the dialog calls
  // AcceptPrivacy on acceptance).
  engine::Event<> OnShowPrivacyUI;

  // A China version: the hub's channel is neither GooglePlay nor WDiOS. False without a hub.
  static bool IsChinaVersion();
  // Whether the page of the setting "Services.ReachabilityURL" opens: a successful answer (an error
  // status, 4xx or 5xx, counts as a failure to open it). Blocks the caller for at most
  // reachabilityLimits.totalTimeoutSeconds; every failure (no network, an error status, a broken or
  // hostile answer) answers false.
  static bool IsInternetConnected();
  // The same check without blocking: `done` runs on the main thread with the answer.
  static engine::HttpRequestHandle ProbeInternetConnection(std::function<void(bool connected)> done);
  // Time limits, caps and redirects of the reachability request (connect 2 s, total 3 s, body
  // 1 MiB, 2 redirects); its address comes from the setting. Tests shorten them.
  static engine::HttpRequestDef reachabilityLimits;

  // The privacy terms were accepted: stores "ShowPrivacy" = 1 and lets game time run.
  void AcceptPrivacy();

  // The service components of the hub's own object, looked up on first use and cached (looked up
  // again once a cached one is gone); null when the object has none.
  Ads* ads();
  MyAdmobAds* myAdmobAds();
  MyKestrinAds* myKestrinAds();
  MyRemoveAds* myRemoveAds();
  MyShake* myShake();
  MyAds* myAds();
  AdNetworks* adNetworks();
  MyReview* myReview();
  MyPrivacy* myPrivacy();
  MyTips* myTips();

 protected:
  void OnCreate() override;
  void OnDisable() override;

 private:
  void ShowPrivacyUI();

  engine::Ref<Ads> ads_;
  engine::Ref<MyAdmobAds> myAdmobAds_;
  engine::Ref<MyKestrinAds> myKestrinAds_;
  engine::Ref<MyRemoveAds> myRemoveAds_;
  engine::Ref<MyShake> myShake_;
  engine::Ref<MyAds> myAds_;
  engine::Ref<AdNetworks> adNetworks_;
  engine::Ref<MyReview> myReview_;
  engine::Ref<MyPrivacy> myPrivacy_;
  engine::Ref<MyTips> myTips_;
};

}  // namespace game
