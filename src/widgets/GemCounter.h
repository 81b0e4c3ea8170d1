#pragma once
// A gem counter: shows the player's balance in its element's text, read from the store when it is shown and again
// after every change of the balance. GameConstants::UpdateGems announces each change (OnGemsChanged), so every
// counter on screen follows the balance, whoever changed it, and no screen writes a balance its own way.
// Flash() answers a price the balance cannot pay: the counter swells and blinks red twice.
#include <cstdint>

#include "platform/scene.h"
#include "platform/ui.h"

class GemCounter : public glamora::Behaviour {
    GLAMORA_COMPONENT(GemCounter)
public:
    static constexpr float kFlashSeconds = 0.6f;
    static constexpr glamora::Color kFlashColor{0.92f, 0.11f, 0.2f, 1};

    void Flash();
    // Every counter shows a change of the balance now rather than in the next frame: a screen that changed the
    // balance calls this once the change's writes are in, when its own drawing of the change is in this frame.
    static void showChanges();
    // Shows an amount on its way to the balance (a reward counting up as its gems land); the balance's next change,
    // or the counter's next showing, shows the balance again.
    void showAmount(std::int32_t amount);

    // Shown again, and connected to the balance's changes; the first change is shown in the frame after it, once
    // a purchase's writes are in.
    void awake() override;
    void onEnable() override;
    void update(float dt) override;

private:
    void show();

    glamora::Text* m_text = nullptr;
    glamora::Color m_color;
    bool m_stale = false;
    static inline glamora::Event s_showChanges;
};
