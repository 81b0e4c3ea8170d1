/*
 * Registers twelve component types with the ComponentRegistry through one function, with one add
 * call and one included header for each type.
 */
#include "engine/ui/EngineComponents.h"

#include "engine/physics/Collider.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CachedPicture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace glamora {

// A further engine component needs its header included above and a line here; until something
// registers a type, layouts have no name to create it by.
void registerEngineComponents() {
    ComponentRegistry::add<Image>();
    ComponentRegistry::add<Text>();
    ComponentRegistry::add<Button>();
    ComponentRegistry::add<Slider>();
    ComponentRegistry::add<InputField>();
    ComponentRegistry::add<ScrollView>();
    ComponentRegistry::add<CanvasGroup>();
    ComponentRegistry::add<CachedPicture>();
    ComponentRegistry::add<Canvas>();
    ComponentRegistry::add<AudioSource>();
    ComponentRegistry::add<ParticleEffect>();
    ComponentRegistry::add<Collider>();
}

}  // namespace glamora
