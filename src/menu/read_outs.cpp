/*
 * Writes store values into labels through one helper, every frame, so a change in the store shows
 * without any notification. Two of the types read the same stored cash, and one of those also sets
 * it when it starts.
 */
#include "menu/read_outs.h"

#include <cstdio>

#include "engine/behaviour.h"
#include "state/keys.h"

namespace {

constexpr int kTestCash = 100000;

// Writes "PREFIX" and the number into the label, reusing its text's storage.
void show(const engine::Ref<engine::Label>& label, const char* prefix, int value) {
  engine::Label* l = label.get();
  if (!l) return;
  char text[48];
  // The result is the full length of the text, even when it is cut to fit. A prefix must therefore
  // keep the text under 48 characters, or the assign would read past the array; "CASH :" with the
  // longest int needs 17.
  const int n = std::snprintf(text, sizeof text, "%s%d", prefix, value);
  if (n > 0) l->text.assign(text, static_cast<size_t>(n));
}

}  // namespace

void totalCash::describe(engine::ClassDescription<totalCash>& d) {
  d.field("cashtotal", &totalCash::cashtotal);
}

void totalCash::onStarted() { host().store().setInt(keys::totalCash, kTestCash); }

void totalCash::onFrame() { show(cashtotal, "CASH :", host().store().getInt(keys::totalCash)); }

void ACHI::describe(engine::ClassDescription<ACHI>& d) { d.field("achii", &ACHI::achii); }

// Fills the label at the start, without waiting for the first frame step.
void ACHI::onStarted() { onFrame(); }

void ACHI::onFrame() { show(achii, "", host().store().getInt(keys::Completedscore)); }

void cashreadout::describe(engine::ClassDescription<cashreadout>& d) {
  d.field("label", &cashreadout::label);
}

void cashreadout::onStarted() { onFrame(); }

void cashreadout::onFrame() { show(label, "CASH :", host().store().getInt(keys::totalCash)); }

KORVALEN_REGISTER(totalCash);
KORVALEN_REGISTER(ACHI);
KORVALEN_REGISTER(cashreadout);
