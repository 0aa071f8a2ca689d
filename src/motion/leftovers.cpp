/*
 * Registers two behaviours that expose no fields and override no callbacks.
 */
#include "motion/leftovers.h"

void GizmoVisualizer::describe(engine::ClassDescription<GizmoVisualizer>&) {}
void MComparer::describe(engine::ClassDescription<MComparer>&) {}

KORVALEN_REGISTER(GizmoVisualizer);
KORVALEN_REGISTER(MComparer);
