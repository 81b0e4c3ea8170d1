#include "menu/Pin.h"

#include "platform/scene.h"
#include "shell/SoundManager.h"

void Pin::onTriggerEnter(glamora::Collider& other) {
    if (SoundManager::_instance) SoundManager::_instance->Play_ButtonClick(1);
    collider2D = &other;
}
