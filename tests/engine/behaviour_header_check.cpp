// A behaviour's one include must not bring glm or the host's internals with it: this file includes
// only what a behaviour does and stops the build if either came along.
#include "engine/behaviour.h"

#if defined(GLM_VERSION) || defined(GLM_SETUP_INCLUDED)
#error "engine/behaviour.h pulls in glm: keep it to engine/math.h"
#endif

namespace engine {
// Engine is only declared here: completing it (sizeof) fails unless engine/engine.h came along.
template <class T>
constexpr bool isComplete = requires {
  sizeof(T);
};
static_assert(!isComplete<Engine>, "engine/behaviour.h includes the host's internals (engine/engine.h)");
}  // namespace engine
