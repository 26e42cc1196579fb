// The world's service table: one service per type, made on first use, destroyed after the world's
// objects with the newest service first.
#include <gtest/gtest.h>

#include "recorder.h"

namespace enginetest {
namespace {

using engine::World;

Journal& Lines() {
  static Journal journal;  // outlives the worlds whose teardown it records
  return journal;
}

struct Clocks {  // a service that another one needs
  explicit Clocks(World&) { Lines().Add("clocks.made"); }
  ~Clocks() { Lines().Add("clocks.gone"); }
};

struct Radio {  // makes the service it needs while it is being made
  explicit Radio(World& world) {
    world.Service<Clocks>();
    Lines().Add("radio.made");
  }
  ~Radio() { Lines().Add("radio.gone"); }
};

struct Listener : engine::Component {
  void OnDestroy() override {
    Lines().Add(world().FindService<Radio>() ? "object.gone(radio there)" : "object.gone");
  }
};

TEST(WorldServices, MadeOnFirstUseOnePerTypeAndGoneAfterTheObjectsNewestFirst) {
  Lines().Clear();
  {
    World world;
    EXPECT_EQ(world.FindService<Radio>(), nullptr) << "finding makes nothing";
    Radio& radio = world.Service<Radio>();
    EXPECT_EQ(&world.Service<Radio>(), &radio) << "one per type";
    EXPECT_NE(world.FindService<Clocks>(), nullptr);
    world.CreateObject("listener").AddComponent<Listener>();
    {
      World other;
      EXPECT_EQ(other.FindService<Radio>(), nullptr) << "another world has its own table";
    }
  }
  // Clocks was made inside Radio's constructor, so it is the older one and goes last.
  EXPECT_EQ(Lines().Joined(), "clocks.made radio.made object.gone(radio there) radio.gone clocks.gone");
}

}  // namespace
}  // namespace enginetest
