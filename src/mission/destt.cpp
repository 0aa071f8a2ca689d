/*
 * Registers a behaviour that offers scenes no fields or operations.
 */
#include "mission/destt.h"

void destt::describe(engine::ClassDescription<destt>&) {}

KORVALEN_REGISTER(destt);
