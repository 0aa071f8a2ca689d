#include "state/keys.h"
