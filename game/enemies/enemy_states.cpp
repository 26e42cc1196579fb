/*
 * Gathers both kinds of enemy from every root and puts each enabled one into exactly one counter,
 * so the five counts add up to the number of enabled enemies.
 */
#include "game/enemies/enemy_states.h"

#include <vector>

#include "engine/core/object.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/spider_ai.h"

namespace game {
namespace {

// Both behaviours share the state numbering, so one sorting serves them.
template <class Behaviour>
void Count(const Behaviour& ai, EnemyStates& states) {
  using State = typename Behaviour::CurrentState;
  // The order of the tests decides. Death comes first and also looks at isDie, because a game over
  // sets a dead spider's state to None while isDie stays true. Awareness comes after chasing and
  // attacking, which would otherwise be counted under it.
  if (ai.isDie || ai.myCurrentState == State::Die) {
    ++states.dead;
  } else if (ai.myCurrentState == State::Attack) {
    ++states.attacking;
  } else if (ai.myCurrentState == State::Trace || ai.myCurrentState == State::PlayerReborn) {
    ++states.chasing;
  } else if (ai.hasFindPlayer) {
    ++states.aware;
  } else {
    ++states.guarding;
  }
}

}  // namespace

EnemyStates CountEnemyStates(const engine::World& world) {
  EnemyStates states;
  std::vector<engine::Object*> roots;
  world.Roots(roots);
  std::vector<EnemyAI*> skeletons;
  std::vector<SpiderAI*> spiders;
  for (const engine::Object* root : roots) {
    root->GetComponentsInChildren(skeletons);
    root->GetComponentsInChildren(spiders);
  }
  for (const EnemyAI* ai : skeletons)
    if (ai->isActiveAndEnabled()) Count(*ai, states);
  for (const SpiderAI* ai : spiders)
    if (ai->isActiveAndEnabled()) Count(*ai, states);
  return states;
}

}  // namespace game
