#pragma once
// The spa screen's controller: the girl's face with its blemishes and, at the side, the list of stage buttons. A
// stage button starts its stage and locks every stage button; only the end of that stage unlocks one again, so the
// treatment runs once, in order:
//
//     soap, shower, lips (4 s), plucking, pimples, nose (4 s), mask, mask rinse, cucumbers (4 s), steam, shine
//
// A tool stage brings its tool from its slot in the tool tray, where the player cannot take hold of it, to toolInPos
// in 0.5 s, over the resting tools and growing to its working size on the way; the tool itself then follows the
// player, fills the progress bar and unlocks the next button (its NextButton). A timed stage pops its picture in,
// fills the bar in 4 s and then clears its blemish and unlocks its fixed successor. A stage's button is ticked when
// its work is done. The next-scene button is hidden for the party event until the last tool shows it; every other
// event may leave the spa at any time. Nothing is stored.
//
// When the last stage is done the spa celebrates beside the next button, which stays usable: finishShow comes on
// for kFinishShowSeconds with its sparkle and, in its child "Before", a small copy of the face as it was when the
// spa opened under the word "Before", beside the finished face under its child "After" (the word "After").
#include <vector>

#include "spa/DragHint.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"

class SpaScene : public glamora::Behaviour {
    GLAMORA_COMPONENT(SpaScene)
public:
    static constexpr float kToolInSeconds = 0.5f;
    static constexpr float kPopInSeconds = 0.2f;
    static constexpr float kTimedStageSeconds = 4.0f;
    static constexpr float kCucumberFadeDelay = 0.5f;
    static constexpr float kCucumberFadeSeconds = 0.5f;
    static constexpr float kCucumberLowerSeconds = 1.5f;
    static constexpr float kFinishShowSeconds = 2.0f;
    static constexpr const char* kPartyEvent = "MakeupScene_Party";
    static constexpr const char* kVSScene = "VSScene";
    static constexpr const char* kMainScene = "MainScene";

    // ---- layout fields ----
    glamora::Element* soapTool = nullptr;
    glamora::Element* showerTool = nullptr;
    glamora::Element* lipsCracker = nullptr;  // pops in for the lips stage
    glamora::Element* lipsCrack = nullptr;
    glamora::Element* noseSpotTool = nullptr;  // pops in for the nose stage
    glamora::Element* noseSpot = nullptr;
    glamora::Image* cucumber1 = nullptr;
    glamora::Image* cucumber2 = nullptr;
    glamora::Element* eyeCircle1 = nullptr;
    glamora::Element* eyeCircle2 = nullptr;
    glamora::Element* toolInPos = nullptr;  // the working position of a tool
    glamora::Element* PluckerTool = nullptr;
    glamora::Element* pimpRemoverTool = nullptr;
    glamora::Element* maskTool = nullptr;
    glamora::Element* maskShower = nullptr;
    glamora::Element* steamTool = nullptr;
    glamora::Element* shinerTool = nullptr;
    glamora::Button* plucker_button = nullptr;  // unlocked by the lips stage
    glamora::Button* cucumber_button = nullptr;
    glamora::Button* mask_button = nullptr;    // unlocked by the nose stage
    glamora::Button* stream_button = nullptr;  // unlocked by the cucumber stage
    glamora::Image* ProgressBar = nullptr;     // its child "fill" shows the running stage's progress
    std::vector<glamora::Button*> AllScrollButton;
    glamora::ScrollView* stageList = nullptr;
    glamora::Button* NextScene = nullptr;
    DragHint* dragHint = nullptr;  // optional: shows how the tool in hand is dragged, until it is
    glamora::Element* face = nullptr;        // optional, with finishShow: the face the "before" picture copies
    glamora::Element* finishShow = nullptr;  // optional: the end's sparkle and its "Before" frame, hidden until then

    // ---- stage buttons ----
    void Click_1_Soap_Button();
    void Click_2_Shower_Button();
    void Click_4_LipsCracker_Button();
    void Click_5_Plucker_Button();
    void Click_6_PimpRemover_Button();
    void Click_7_NoseSpot_Button();
    // The slices slide down to DownPos's height as they fade.
    void Click_8_Cumcumber_Button(glamora::Element* DownPos);
    void Click_9_Mask_Button();
    void Click_MaskShower_Button();
    void Click_10_Steamer_Button();
    void Click_11_SkinShiner_Button();

    // ---- leaving ----
    void Click_NextScene();
    void Click_Back();

    void describe(glamora::Reflection& r) override;
    // Hides the next-scene button for the party event.
    void start() override;
    // The usable stage button glows; the running stage's button is ticked when the stage is done.
    void update(float dt) override;
    double nextChangeIn() const override { return 0; }  // the next stage's button glows in a pulse

private:
    // The start every stage shares: the click and move sounds, every stage button locked, an empty bar shown.
    void startStage();
    void startToolStage(glamora::Element& tool);
    // Pops the picture in and starts the bar's 4 s fill, which the timed stage awaits.
    glamora::Tween& popInAndFill(glamora::Element& picture);
    glamora::Sequence LipsStage();
    glamora::Sequence NoseStage();
    glamora::Sequence CucumberStage(glamora::Handle<glamora::Element> downPos);
    // The end's show: on, the "before" picture pops in, and after kFinishShowSeconds it goes again.
    glamora::Sequence FinishShow();
    void hideProgressBar();
    glamora::Image& progressFill() const;

    float m_glowTime = 0;
    glamora::Button* m_runningStage = nullptr;  // the button of the stage under way, until it is ticked
};
