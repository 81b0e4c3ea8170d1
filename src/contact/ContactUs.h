#pragma once
// The support mail panel, opened by the settings window's "Contact us": a chat with the game's support. The first
// time it asks for the player's e-mail address (EmailPanel); after that it shows the conversation (ChatPanel): the
// player's messages and the automatic replies as bubbles in a scrolling log, newest at the bottom, rebuilt from the
// preference store every time the panel opens. Sending keeps the message, opens the phone's mail app on a mailto:
// address for supportAddress, and after a short typing indicator adds the reply. See SupportMail for the rules.
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

class ContactUs : public glamora::Behaviour {
    GLAMORA_COMPONENT(ContactUs)
public:
    // ---- layout fields ----
    glamora::Element* Panel = nullptr;       // the whole window, hidden until Open
    glamora::Element* EmailPanel = nullptr;  // asks for the address
    glamora::Element* ChatPanel = nullptr;   // the conversation
    glamora::InputField* in_email = nullptr;
    glamora::Text* txt_emailHint = nullptr;
    glamora::InputField* in_message = nullptr;
    glamora::Text* txt_messageHint = nullptr;
    glamora::Text* txt_address = nullptr;  // "Replies go to ..."
    glamora::ScrollView* scroll_Log = nullptr;
    glamora::Element* Typing = nullptr;  // the "..." bubble while support "types"
    std::string supportAddress = "support@glamora.example";
    float typingSeconds = 1.5f;

    // ---- operations (buttons) ----
    void Open();
    void Click_Close();
    void Click_SaveEmail();
    void Click_ChangeEmail();
    void Click_Send();

    static constexpr const char* kBubblePrefab = "ChatBubble";
    static constexpr float kBubbleGap = 24;

    void describe(glamora::Reflection& r) override;

private:
    // How many messages the store holds: "chat_number", read only as far as the numbered messages go (a damaged
    // store may hold any number there, INT_MAX included).
    static int messageCount();
    void showChat();
    void rebuildLog();
    void addBubble(const std::string& text, bool fromPlayer);
    void scrollToNewest();
    glamora::Sequence Reply(int n);

    float m_logHeight = 0;
    int m_typing = 0;  // replies being typed
};
