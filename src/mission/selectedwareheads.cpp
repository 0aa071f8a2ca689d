/*
 * Applies the roster choice first, then uses the selector it returns to check the stored dragon
 * before looking up a weapon set. A dragon from the other roster leaves the weapon sets as the
 * scene has them.
 */
#include "mission/selectedwareheads.h"

#include "engine/behaviour.h"
#include "mission/roster_choice.h"
#include "state/keys.h"

namespace {

// The first roster flies dragons 0, 2, ... 12; the second the odd ones and 14 to 19.
bool inRoster(int roster, int dragon) {
  // Being even is not enough: dragon 12 passes here, while 14 belongs to the second roster.
  if (roster == keys::kFirstRoster) return dragon >= 0 && dragon <= 12 && dragon % 2 == 0;
  if (roster == keys::kSecondRoster)
    return (dragon >= 1 && dragon <= 13 && dragon % 2 == 1) || (dragon >= 14 && dragon <= 19);
  return false;
}

}  // namespace

void selectedwareheads::describe(engine::ClassDescription<selectedwareheads>& d) {
  d.field("Allplayers", &selectedwareheads::Allplayers).field("allwarhead", &selectedwareheads::allwarhead);
}

void selectedwareheads::onStarted() {
  const int roster = mission::applyRosterChoice(host().store(), Allplayers);
  const int dragon = host().store().getInt(keys::carselectednow);
  // The check also limits the dragon to 0 to 19, so a negative number does not reach the cast to
  // an index.
  if (!inRoster(roster, dragon)) return;
  if (auto* weapons = allwarhead.at(static_cast<size_t>(dragon)).get()) weapons->setActive(true);
}

KORVALEN_REGISTER(selectedwareheads);
