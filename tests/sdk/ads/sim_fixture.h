#pragma once
// Test helper: the fixture the simulation tests share: an empty main-thread queue before each test,
// and a simulation made from a definition, with the recorder pointed at it.
#include "ad_recorder.h"
#include "engine/core/main_thread.h"
#include "sdk/ads/ad_simulation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace sdk::ads::testing {

class SimFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThreadQueue::Drain(); }

  // Replaces the simulation with one made from def and empties the recorder.
  void MakeSim(AdSimDef def) {
    recorder.entries.clear();
    sim = std::make_unique<AdSimulation>(std::move(def));
    recorder.sim = sim.get();
  }

  std::unique_ptr<AdSimulation> sim;
  Recorder recorder;
};

}  // namespace sdk::ads::testing

namespace sdk::ads {

// The names the simulation tests use unqualified.
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Recorder;
using testing::RunFor;
using testing::SimFixture;

}  // namespace sdk::ads
