/*
 * Registers a behaviour without fields, found purely by its type.
 */
#include "combat/enemy.h"

void Enemy::describe(engine::ClassDescription<Enemy>&) {}

KORVALEN_REGISTER(Enemy);
