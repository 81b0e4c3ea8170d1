/*
 * Ticks on each new contact and remembers that collider as the latest.
 */
#include "menu/Pin.h"

#include "platform/scene.h"
#include "sound/SoundManager.h"

void Pin::onTriggerEnter(glamora::Collider& other) {
    SoundManager::playClick();
    collider2D = &other;
}
