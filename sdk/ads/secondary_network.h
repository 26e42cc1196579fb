#pragma once
// The secondary ad network as the game's adapter sees it: one initialisation, then interstitial and
// rewarded placements loaded and shown by name, reported to a listener. Simulated or null.
//
// Threading: call on the main thread; callbacks arrive later on the main thread from
// engine::MainThreadQueue::Drain(). The network holds listeners weakly: once the caller's shared_ptr
// is gone, no further callback reaches it.
#include "sdk/ads/ad_types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sdk::ads {

enum class SecondaryError {
  Internal,
  InvalidArgument,  // empty game id or placement, or a format this network does not serve
  NotInitialized,
  NoFill,
  NotReady,        // the placement has no loaded advert (never loaded, or already shown)
  AlreadyShowing,  // a full-screen advert is already on screen
  Disabled,        // the network is switched off
};
std::string_view SecondaryErrorName(SecondaryError error);

// How a show ended: Completed when the advert played to its end, Skipped when it was closed early.
enum class ShowCompletion { Completed, Skipped };
std::string_view ShowCompletionName(ShowCompletion completion);

struct SecondaryListener {
  std::function<void()> initialized = {};
  std::function<void(SecondaryError, const std::string& message)> initFailed = {};
  std::function<void(const std::string& placement)> loaded = {};
  std::function<void(const std::string& placement, SecondaryError, const std::string& message)> loadFailed =
      {};
  std::function<void(const std::string& placement)> displayed = {};       // the advert is on screen
  std::function<void(const std::string& placement)> rewardReceived = {};  // rewarded, watched to the end
  std::function<void(const std::string& placement, ShowCompletion)> closed = {};
  std::function<void(const std::string& placement, SecondaryError, const std::string& message)> showFailed =
      {};
};

class SecondaryNetwork {
 public:
  virtual ~SecondaryNetwork() = default;
  virtual void Initialize(std::string_view gameId, bool testMode,
                          std::weak_ptr<SecondaryListener> listener) = 0;
  virtual bool IsInitialized() const = 0;
  // Each Load is answered by exactly one loaded or loadFailed. `format` is Interstitial or Rewarded.
  virtual void Load(std::string_view placement, AdFormat format,
                    std::weak_ptr<SecondaryListener> listener) = 0;
  // Shows the placement's loaded advert once; the placement then needs a new Load.
  virtual void Show(std::string_view placement, std::weak_ptr<SecondaryListener> listener) = 0;
};

}  // namespace sdk::ads
