/*
 * Holds one shared ProcessState, built on the first call and returned by reference.
 */
#include "state/process_state.h"

namespace state {

ProcessState& processState() {
  static ProcessState values;
  return values;
}

}  // namespace state
