// Text read-outs of the progress store, refreshed every frame: `totalCash` (which also gives the player
// 100000 cash whenever it starts, so it belongs only on test screens), `ACHI` for the score, and
// `cashreadout`, the showroom's cash label that only shows "totalCash".
#pragma once

#include "engine/behaviour.h"

class totalCash : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(totalCash)
 public:
  engine::Ref<engine::Label> cashtotal;

  void onStarted() override;
  void onFrame() override;
};

class ACHI : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(ACHI)
 public:
  engine::Ref<engine::Label> achii;

  void onStarted() override;
  void onFrame() override;
};

class cashreadout : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(cashreadout)
 public:
  engine::Ref<engine::Label> label;

  void onStarted() override;
  void onFrame() override;
};
