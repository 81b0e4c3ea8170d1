#include "spa/SpaTool.h"

#include "platform/tween.h"
#include "sound/SoundManager.h"

using glamora::Tweens;

void SpaTool::describe(glamora::Reflection& r) {
    DragFollower::describe(r);
    r.field("toolOutPos", &SpaTool::toolOutPos);
    r.field("NextButton", &SpaTool::NextButton);
    r.field("ProgressBarFill", &SpaTool::ProgressBarFill);
    r.field("stageList", &SpaTool::stageList);
}

void SpaTool::awake() {
    m_sound = element().getComponent<glamora::AudioSource>();
}

void SpaTool::onPointerDown(const glamora::PointerEvent&) {
    if (m_whileHeld == WhileHeld::Nothing) return;
    // The loop keeps to the player's sound switch, as every effect does.
    if (m_sound && (!SoundManager::_instance || SoundManager::_instance->isSoundOn())) m_sound->play();
    if (m_whileHeld != WhileHeld::SoundAndParticles) return;
    if (auto* particles = element().find("shower_particle")) {
        particles->setActive(true);
        if (auto* effect = particles->getComponent<glamora::ParticleEffect>()) effect->play();
    }
}

void SpaTool::onPointerUp(const glamora::PointerEvent&) {
    if (m_whileHeld == WhileHeld::Nothing) return;
    if (m_whileHeld == WhileHeld::SoundAndParticles)
        if (auto* particles = element().find("shower_particle")) particles->setActive(false);
    if (m_sound) m_sound->pause();
}

void SpaTool::completeStage(ListScroll scroll) {
    m_stageDone = true;
    ProgressBarFill->element().parent()->setActive(false);
    handOn();
    scrollList(NextButton->element(), scroll);
    Tweens::moveX(element(), toolOutPos->worldPosition().x, kSlideOutSeconds);
}

void SpaTool::scrollList(const glamora::Element& target, ListScroll scroll) {
    if (scroll == ListScroll::None) return;
    // The target's height below the content's pivot, seen from the list, becomes the content's anchored height:
    // the target lands on the content's anchor point (the list's middle, in the spa layout).
    const glamora::Element& view = stageList->element();
    glamora::Element& content = *stageList->content();
    glamora::Vec2 a = view.worldToLocal({0, content.worldPosition().y});
    glamora::Vec2 b = view.worldToLocal({0, target.worldPosition().y});
    if (scroll == ListScroll::Snap)
        content.setAnchoredPosition(a - b);
    else
        Tweens::anchorPos(content, a - b, kListGlideSeconds);
}

void SpaTool::handOn() {
    NextButton->setInteractable(true);
}
