/*
 * Keeps two counts going from the start: a delayed call that books its own successor, and an
 * endless sequence that adds one per frame.
 */
#include "support/timing_probe.h"

namespace testing_support {

void TimingProbe::describe(engine::ClassDescription<TimingProbe>& d) {
  d.field("delay", &TimingProbe::delay)
      .field("calls", &TimingProbe::calls)
      .field("sequenceSteps", &TimingProbe::sequenceSteps)
      .op("Tick", &TimingProbe::Tick);
}

void TimingProbe::onStarted() {
  callLater("Tick", delay);
  startSequence(countFrames());
}

void TimingProbe::Tick() {
  ++calls;
  // Without this booking the count would stop at one.
  callLater("Tick", delay);
}

engine::Sequence TimingProbe::countFrames() {
  for (;;) {
    ++sequenceSteps;
    co_await engine::nextFrame();
  }
}

KORVALEN_REGISTER(TimingProbe);

}  // namespace testing_support
