#include "spa/SpaScene.h"

#include "platform/input.h"
#include "platform/resources.h"
#include "platform/tween.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"
#include "state/SkinTone.h"
#include "widgets/Effects.h"

using glamora::Element;
using glamora::Tweens;

namespace {

// Copies the pictures of from's shown children, nested as they are, below into: a still picture of from.
void copyShownPictures(const Element& from, Element& into) {
    for (const auto& child : from.children()) {
        if (!child->activeSelf()) continue;
        Element& copy = into.createChild(child->name());
        copy.setAnchorMin(child->anchorMin());
        copy.setAnchorMax(child->anchorMax());
        copy.setPivot(child->pivot());
        copy.setAnchoredPosition(child->anchoredPosition());
        copy.setSizeDelta(child->sizeDelta());
        copy.setLocalScale(child->localScale());
        copy.setRotation(child->rotation());
        auto* picture = child->getComponent<glamora::Image>();
        if (picture && picture->enabled()) {
            auto& image = copy.addComponent<glamora::Image>();
            image.setSprite(picture->sprite());
            image.setColor(picture->color());
            image.setPreserveAspect(picture->preserveAspect());
            image.setRaycastTarget(false);
        }
        copyShownPictures(*child, copy);
    }
}

}  // namespace

void SpaScene::describe(glamora::Reflection& r) {
    r.field("soapTool", &SpaScene::soapTool);
    r.field("showerTool", &SpaScene::showerTool);
    r.field("lipsCracker", &SpaScene::lipsCracker);
    r.field("lipsCrack", &SpaScene::lipsCrack);
    r.field("noseSpotTool", &SpaScene::noseSpotTool);
    r.field("noseSpot", &SpaScene::noseSpot);
    r.field("cucumber1", &SpaScene::cucumber1);
    r.field("cucumber2", &SpaScene::cucumber2);
    r.field("eyeCircle1", &SpaScene::eyeCircle1);
    r.field("eyeCircle2", &SpaScene::eyeCircle2);
    r.field("toolInPos", &SpaScene::toolInPos);
    r.field("PluckerTool", &SpaScene::PluckerTool);
    r.field("pimpRemoverTool", &SpaScene::pimpRemoverTool);
    r.field("maskTool", &SpaScene::maskTool);
    r.field("maskShower", &SpaScene::maskShower);
    r.field("steamTool", &SpaScene::steamTool);
    r.field("shinerTool", &SpaScene::shinerTool);
    r.field("plucker_button", &SpaScene::plucker_button);
    r.field("cucumber_button", &SpaScene::cucumber_button);
    r.field("mask_button", &SpaScene::mask_button);
    r.field("stream_button", &SpaScene::stream_button);
    r.field("ProgressBar", &SpaScene::ProgressBar);
    r.field("AllScrollButton", &SpaScene::AllScrollButton);
    r.field("stageList", &SpaScene::stageList);
    r.field("NextScene", &SpaScene::NextScene);
    r.optionalField("dragHint", &SpaScene::dragHint);
    r.optionalField("face", &SpaScene::face);
    r.optionalField("finishShow", &SpaScene::finishShow);
    r.operation("Click_1_Soap_Button", &SpaScene::Click_1_Soap_Button);
    r.operation("Click_2_Shower_Button", &SpaScene::Click_2_Shower_Button);
    r.operation("Click_4_LipsCracker_Button", &SpaScene::Click_4_LipsCracker_Button);
    r.operation("Click_5_Plucker_Button", &SpaScene::Click_5_Plucker_Button);
    r.operation("Click_6_PimpRemover_Button", &SpaScene::Click_6_PimpRemover_Button);
    r.operation("Click_7_NoseSpot_Button", &SpaScene::Click_7_NoseSpot_Button);
    r.operation("Click_8_Cumcumber_Button", &SpaScene::Click_8_Cumcumber_Button);
    r.operation("Click_9_Mask_Button", &SpaScene::Click_9_Mask_Button);
    r.operation("Click_MaskShower_Button", &SpaScene::Click_MaskShower_Button);
    r.operation("Click_10_Steamer_Button", &SpaScene::Click_10_Steamer_Button);
    r.operation("Click_11_SkinShiner_Button", &SpaScene::Click_11_SkinShiner_Button);
    r.operation("Click_NextScene", &SpaScene::Click_NextScene);
    r.operation("Click_Back", &SpaScene::Click_Back);
}

void SpaScene::start() {
    NextScene->element().setActive(GameConstants::SelectedEvents != kPartyEvent);
    // The face is hers: the skin tone of her avatar.
    if (Element* base = face ? face->find("Base") : nullptr)
        if (auto* image = base->getComponent<glamora::Image>())
            image->setSprite(glamora::Engine::get().sprites().find(SkinTone::spaFaceSprite(SkinTone::player())));
    // The "before" picture is taken now, while every blemish is on the face; it waits, hidden, for the end.
    Element* before = finishShow ? finishShow->find("Before") : nullptr;
    if (face && before) {
        Element& copy = before->createChild("Face");
        copy.setSize(face->size());
        // A little inside its frame.
        const float fit = face->size().x > 0 ? 0.9f * before->size().x / face->size().x : 1.0f;
        copy.setLocalScale({fit, fit, 1});
        copyShownPictures(*face, copy);
    }
    if (finishShow) finishShow->setActive(false);
}

void SpaScene::update(float dt) {
    // Every stage, timed or worked with a tool, puts the bar away when its work is done: then its button is ticked.
    if (m_runningStage && !ProgressBar->element().activeSelf()) {
        if (Element* done = m_runningStage->element().find("done")) done->setActive(true);
        bool last = !AllScrollButton.empty() && m_runningStage == AllScrollButton.back();
        m_runningStage = nullptr;
        if (last && finishShow) startSequence(FinishShow());
    }
    // The stage that can be started next glows softly; done and waiting ones are dimmed by their buttons.
    m_glowTime += dt;
    const float pulse = Effects::Glow(m_glowTime);
    for (glamora::Button* button : AllScrollButton) {
        Element* glow = button->element().find("glow");
        if (!glow) continue;
        glow->setActive(button->interactable());
        if (auto* image = glow->getComponent<glamora::Image>()) image->setAlpha(pulse);
    }
}

// ---- stages ----

void SpaScene::Click_1_Soap_Button() {
    startToolStage(*soapTool);
}

void SpaScene::Click_2_Shower_Button() {
    startToolStage(*showerTool);
}

void SpaScene::Click_4_LipsCracker_Button() {
    startStage();
    startSequence(LipsStage());
}

void SpaScene::Click_5_Plucker_Button() {
    startToolStage(*PluckerTool);
}

void SpaScene::Click_6_PimpRemover_Button() {
    startToolStage(*pimpRemoverTool);
}

void SpaScene::Click_7_NoseSpot_Button() {
    startStage();
    startSequence(NoseStage());
}

void SpaScene::Click_8_Cumcumber_Button(Element* DownPos) {
    startStage();
    startSequence(CucumberStage(glamora::Handle<Element>(DownPos)));
}

void SpaScene::Click_9_Mask_Button() {
    startToolStage(*maskTool);
}

void SpaScene::Click_MaskShower_Button() {
    startToolStage(*maskShower);
}

void SpaScene::Click_10_Steamer_Button() {
    startToolStage(*steamTool);
}

void SpaScene::Click_11_SkinShiner_Button() {
    startToolStage(*shinerTool);
}

// ---- leaving ----

void SpaScene::Click_NextScene() {
    SoundManager::playClick();
    glamora::Engine::get().scenes().openInBackground(kVSScene);
}

void SpaScene::Click_Back() {
    SoundManager::playClick();
    glamora::Engine::get().scenes().openInBackground(kMainScene);
}

// ---- the parts every stage shares ----

void SpaScene::startStage() {
    SoundManager::playClick();
    SoundManager::play(&SoundManager::Play_PlayerMove);
    // The button that started this stage is ticked off once the stage's work is done (see update).
    m_runningStage = nullptr;
    if (Element* pressed = glamora::Input::currentSelection())
        for (glamora::Button* button : AllScrollButton)
            if (&button->element() == pressed) m_runningStage = button;
    for (glamora::Button* button : AllScrollButton) button->setInteractable(false);
    ProgressBar->element().setActive(true);
    progressFill().setFillAmount(0);
}

void SpaScene::startToolStage(Element& tool) {
    startStage();
    // The tool leaves its tray slot over the resting ones, growing to its working size on the way; from now on the
    // player can take hold of it (a resting tool's picture takes no presses, so no tool works out of turn).
    tool.setAsLastSibling();
    if (auto* picture = tool.getComponent<glamora::Image>()) picture->setRaycastTarget(true);
    Tweens::move(tool, toolInPos->worldPosition(), kToolInSeconds);
    Tweens::scale(tool, {1, 1, 1}, kToolInSeconds);
    if (dragHint) dragHint->ShowFor(tool, kToolInSeconds);
}

glamora::Tween& SpaScene::popInAndFill(Element& picture) {
    Tweens::scale(picture, {1, 1, 1}, kPopInSeconds);
    return Tweens::fillAmount(progressFill().element(), 1.0f, kTimedStageSeconds);
}

// ---- the timed stages: the picture pops in, the bar fills in 4 s, then the blemish goes ----

glamora::Sequence SpaScene::LipsStage() {
    co_await popInAndFill(*lipsCracker);
    lipsCracker->setActive(false);
    lipsCrack->setActive(false);
    hideProgressBar();
    plucker_button->setInteractable(true);
}

glamora::Sequence SpaScene::NoseStage() {
    co_await popInAndFill(*noseSpotTool);
    noseSpotTool->setActive(false);
    noseSpot->setActive(false);
    hideProgressBar();
    mask_button->setInteractable(true);
}

glamora::Sequence SpaScene::CucumberStage(glamora::Handle<Element> downPos) {
    Tweens::scale(cucumber1->element(), {1, 1, 1}, kPopInSeconds);
    co_await popInAndFill(cucumber2->element());
    eyeCircle1->setActive(false);
    eyeCircle2->setActive(false);
    // The slices fade as they slide down, and stay there: lowered and transparent.
    for (glamora::Image* slice : {cucumber1, cucumber2}) {
        Tweens::imageAlpha(slice->element(), 0.0f, kCucumberFadeSeconds).setDelay(kCucumberFadeDelay);
        Tweens::moveY(slice->element(), downPos->worldPosition().y, kCucumberLowerSeconds);
    }
    hideProgressBar();
    stream_button->setInteractable(true);
}

glamora::Sequence SpaScene::FinishShow() {
    finishShow->setActive(true);
    // The "before" picture with its word, and the word "After" over the finished face, pop in and out together.
    Element* shown[] = {finishShow->find("Before"), finishShow->find("After")};
    for (Element* part : shown)
        if (part) {
            part->setLocalScale({0, 0, 1});
            Tweens::scale(*part, {1, 1, 1}, kPopInSeconds).setEase(glamora::Ease::OutBack);
        }
    co_await glamora::seconds(kFinishShowSeconds);
    for (Element* part : shown)
        if (part) Tweens::scale(*part, {0, 0, 1}, kPopInSeconds);
    co_await glamora::seconds(kPopInSeconds);
    finishShow->setActive(false);
}

void SpaScene::hideProgressBar() {
    ProgressBar->element().setActive(false);
}

glamora::Image& SpaScene::progressFill() const {
    return *ProgressBar->element().find("fill")->getComponent<glamora::Image>();
}
