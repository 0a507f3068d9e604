/*
 * Handles quitting and the removal of marked parts at creation. Awake calls the virtual
 * RemoveSelf, so the base class drops just its component, while the StandaloneGORemover override
 * takes the whole object.
 */
#include "session/application_components.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/input/application.hpp"

namespace nightpaw {

void ExitApplication::Exit() { np::Application::Quit(); }

void StandlaloneChecker::Awake() { RemoveSelf(); }

void StandlaloneChecker::LateAwake() {}

void StandlaloneChecker::RemoveSelf() { np::Destroy(*this); }

// Switching the object off first means it is already inactive whenever the destruction takes
// effect.
void StandaloneGORemover::RemoveSelf() {
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

}  // namespace nightpaw

using nightpaw::ExitApplication;
using nightpaw::StandaloneGORemover;
using nightpaw::StandlaloneChecker;

NP_REGISTER(ExitApplication, Component) { type.Operation("Exit", &ExitApplication::Exit); }
NP_REGISTER(StandlaloneChecker, Component) {}
NP_REGISTER(StandaloneGORemover, StandlaloneChecker) {}
