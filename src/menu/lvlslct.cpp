/*
 * Opens level buttons from the stored progress and starts a level in two steps. A selection
 * operation shows the loading object, stores the level number and schedules its Gameplay operation
 * by name; that operation then asks for the scene. Progress is read again every frame, so a higher
 * value in the store opens more buttons while the screen is up, and nothing here closes one again.
 */
#include "menu/lvlslct.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "menu/menu_calls.h"
#include "state/keys.h"

// The Gameplay names also appear as text in selection1 to selection6, so the two sets of strings
// must stay the same.
void lvlslct::describe(engine::ClassDescription<lvlslct>& d) {
  d.field("unlockedLevels", &lvlslct::unlockedLevels)
      .field("loading", &lvlslct::loading)
      .field("LevelsToUnlock", &lvlslct::LevelsToUnlock)
      .op("selection1", &lvlslct::selection1)
      .op("selection2", &lvlslct::selection2)
      .op("selection3", &lvlslct::selection3)
      .op("selection4", &lvlslct::selection4)
      .op("selection5", &lvlslct::selection5)
      .op("selection6", &lvlslct::selection6)
      .op("Gameplay1", &lvlslct::Gameplay1)
      .op("Gameplay2", &lvlslct::Gameplay2)
      .op("Gameplay3", &lvlslct::Gameplay3)
      .op("Gameplay4", &lvlslct::Gameplay4)
      .op("Gameplay5", &lvlslct::Gameplay5)
      .op("Gameplay6", &lvlslct::Gameplay6)
      .op("backbtn", &lvlslct::backbtn);
}

void lvlslct::onStarted() { unlockStep(); }
void lvlslct::onFrame() { unlockStep(); }

void lvlslct::unlockStep() {
  unlockedLevels = host().store().getInt(keys::levels, 0);
  if (unlockedLevels < 0) return;
  // With six buttons, progress 2 opens elements 0 to 2 and progress 9 stops at element 5. The size
  // is cast before 1 is taken off, so an empty list gives -1 and not a huge unsigned number.
  const int end = std::min(unlockedLevels, static_cast<int>(LevelsToUnlock.size()) - 1);
  for (int i = 0; i <= end; ++i)
    if (auto* o = LevelsToUnlock[i].get(); o && o->component<engine::Button>())
      o->component<engine::Button>()->interactable = true;
}

// The scene follows from the operation name and the stored number from the argument. The two are
// independent, so a button has to pass the number that belongs to its operation.
void lvlslct::select(int level, const char* gameplayOperation) {
  menu::setShown(loading, true);
  host().store().setInt(keys::levelselect, level);
  callLater(gameplayOperation, 4.0f);
}

void lvlslct::selection1(int level) { select(level, "Gameplay1"); }
void lvlslct::selection2(int level) { select(level, "Gameplay2"); }
void lvlslct::selection3(int level) { select(level, "Gameplay3"); }
void lvlslct::selection4(int level) { select(level, "Gameplay4"); }
void lvlslct::selection5(int level) { select(level, "Gameplay5"); }
void lvlslct::selection6(int level) { select(level, "Gameplay6"); }
void lvlslct::Gameplay1() { host().loadSceneAsync("level 1"); }
void lvlslct::Gameplay2() { host().loadSceneAsync("level 2"); }
void lvlslct::Gameplay3() { host().loadSceneAsync("level 3"); }
void lvlslct::Gameplay4() { host().loadSceneAsync("level 4"); }
void lvlslct::Gameplay5() { host().loadSceneAsync("level 5"); }
void lvlslct::Gameplay6() { host().loadSceneAsync("level 6"); }
void lvlslct::backbtn() { host().loadScene("mainue"); }

KORVALEN_REGISTER(lvlslct);
