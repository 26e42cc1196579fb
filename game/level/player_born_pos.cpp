/*
 * Places the player at spawn points in two ways: PlayerBornPos moves its own object to a random
 * tagged point on request, and PlayerBornPoint pulls the player to itself when it starts.
 */
#include "game/level/player_born_pos.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

void PlayerBornPos::OnCreate() {
  std::vector<engine::Object*> points;
  engine::FindObjectsWithTag("PlayerBornPos", points);
  BornPos.clear();
  for (engine::Object* p : points) BornPos.emplace_back(*p);
}

void PlayerBornPos::OnResetPlayerPos() {
  randomX = engine::Random::Range(0, int(BornPos.size()));
  // The range check covers an empty list, and the reference can be null if the point was destroyed
  // after OnCreate collected it.
  engine::Object* point = randomX < int(BornPos.size()) ? BornPos[std::size_t(randomX)].get() : nullptr;
  if (!point) {
    engine::Log::Errorf(
        "player '{}': no spawn point tagged PlayerBornPos (or it was destroyed); the player stays "
        "where it is",
        object().name());
    return;
  }
  transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
}

void PlayerBornPoint::OnStart() {
  engine::Object* found = engine::FindWithTag("Player");
  player = found ? found->ref() : engine::Ref<engine::Object>();
  // Sets the position only; the player keeps its rotation.
  if (found) found->transform().SetPosition(transform().position());
}

}  // namespace game
