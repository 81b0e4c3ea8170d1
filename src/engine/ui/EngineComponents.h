#pragma once
// Registers the engine's own component types (widgets, audio, particles, trigger colliders) with the
// ComponentRegistry, so that layouts can create them by name. Called once by the engine at start-up; calling it
// again is harmless.
namespace glamora {

void registerEngineComponents();

}  // namespace glamora
