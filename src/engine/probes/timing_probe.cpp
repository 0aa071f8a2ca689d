/*
 * Counts timed calls and frames: Tick adds one and books its next call `delay` later, while the
 * sequence adds one per frame; onStarted begins both, and neither ends itself.
 */
#include "engine/probes/timing_probe.h"

namespace engine {

void TimingProbe::describe(ClassDescription<TimingProbe>& d) {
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
  callLater("Tick", delay);
}

Sequence TimingProbe::countFrames() {
  for (;;) {
    ++sequenceSteps;
    co_await nextFrame();
  }
}

KORVALEN_REGISTER(TimingProbe);

}  // namespace engine
