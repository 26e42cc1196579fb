/*
 * Holds one process-wide sink and routes each report to the sink member made for it, or to a log
 * line when that member is empty, so a partly filled sink forwards some reports and logs the
 * others.
 */
#include "game/services/ad_analytics.h"

#include "engine/core/log.h"

namespace game {
namespace {
// Built on first use, so SetSink works even during static initialisation.
AdAnalyticsSink& Sink() {
  static AdAnalyticsSink sink;
  return sink;
}
}  // namespace

void AdAnalytics::SetSink(AdAnalyticsSink sink) {
  Sink() = std::move(sink);
}

void AdAnalytics::InitFirebase() {
  if (Sink().initFirebase) return Sink().initFirebase();
  engine::Log::Info("analytics: no analytics service installed; ad events go to the log");
}

void AdAnalytics::LogImpression(bool rewarded, std::string_view network) {
  if (Sink().impression) return Sink().impression(rewarded, network);
  engine::Log::Infof("analytics: ad impression ({}, {})", rewarded ? "rewarded" : "interstitial", network);
}

void AdAnalytics::LogReward(std::string_view network, AdPlacement placement) {
  if (Sink().reward) return Sink().reward(network, placement);
  engine::Log::Infof("analytics: ad reward ({}, {})", network, AdPlacementName(placement));
}

}  // namespace game
