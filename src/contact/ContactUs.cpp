/*
 * Runs the support chat: it stores the player's address, keeps each message under a number, hands
 * it to the mail app and adds an automatic reply after a wait. The preference store is the lasting
 * record; rebuildLog draws the bubbles from it when the chat is shown, and Click_Send and Reply
 * then add to both. Bubbles are placed by hand from m_logHeight, so addBubble must run in message
 * order. m_typing counts the replies still waiting and decides whether the Typing bubble shows.
 */
#include "contact/ContactUs.h"

#include <algorithm>

#include "contact/SupportMail.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/text.h"
#include "sound/SoundManager.h"
#include "state/Prefs.h"

namespace {

// Bubbles are sized from their text: about this many characters a line at the log's font size.
constexpr int kCharsPerLine = 30;
constexpr float kLineHeight = 50;
constexpr float kBubblePadding = 56;

}  // namespace

void ContactUs::describe(glamora::Reflection& r) {
    r.field("Panel", &ContactUs::Panel);
    r.field("EmailPanel", &ContactUs::EmailPanel);
    r.field("ChatPanel", &ContactUs::ChatPanel);
    r.field("in_email", &ContactUs::in_email);
    r.field("txt_emailHint", &ContactUs::txt_emailHint);
    r.field("in_message", &ContactUs::in_message);
    r.field("txt_messageHint", &ContactUs::txt_messageHint);
    r.field("txt_address", &ContactUs::txt_address);
    r.field("scroll_Log", &ContactUs::scroll_Log);
    r.field("Typing", &ContactUs::Typing);
    r.field("supportAddress", &ContactUs::supportAddress);
    r.field("typingSeconds", &ContactUs::typingSeconds);
    r.operation("Open", &ContactUs::Open);
    r.operation("Click_Close", &ContactUs::Click_Close);
    r.operation("Click_SaveEmail", &ContactUs::Click_SaveEmail);
    r.operation("Click_ChangeEmail", &ContactUs::Click_ChangeEmail);
    r.operation("Click_Send", &ContactUs::Click_Send);
}

void ContactUs::Open() {
    Panel->setActive(true);
    txt_emailHint->setText("");
    txt_messageHint->setText("");
    if (Prefs::hasKey(SupportMail::kEmailKey)) {
        showChat();
    } else {
        in_email->setTextWithoutNotify("");
        EmailPanel->setActive(true);
        ChatPanel->setActive(false);
    }
}

void ContactUs::Click_Close() {
    SoundManager::playClick();
    Panel->setActive(false);
}

void ContactUs::Click_SaveEmail() {
    SoundManager::playClick();
    const std::string address = SupportMail::Trimmed(in_email->text());
    if (!SupportMail::IsEmailAddress(address)) {
        txt_emailHint->setText(glamora::N_("Please enter an e-mail address like name@example.com"));
        return;
    }
    Prefs::setString(SupportMail::kEmailKey, address);
    showChat();
}

void ContactUs::Click_ChangeEmail() {
    SoundManager::playClick();
    in_email->setTextWithoutNotify(Prefs::getString(SupportMail::kEmailKey));
    txt_emailHint->setText("");
    ChatPanel->setActive(false);
    EmailPanel->setActive(true);
}

void ContactUs::Click_Send() {
    SoundManager::playClick();
    const std::string message = SupportMail::Trimmed(in_message->text());
    if (message.empty()) {
        txt_messageHint->setText(glamora::N_("Write a message first"));
        return;
    }
    if (SupportMail::CharacterCount(message) > SupportMail::kMaxMessageChars) {
        txt_messageHint->setText(glamora::N_("Messages can be at most 500 characters long"));
        return;
    }
    const int n = messageCount() + 1;
    {
        // Message and counter belong together: messageCount ignores a message beyond the counter
        // and stops at a number with no message. The inner scope ends the transaction before the
        // mail app is opened.
        Prefs::Transaction send;
        Prefs::setString(SupportMail::UserMessageKey(n), message);
        Prefs::setInt(SupportMail::kCountKey, n);
    }
    in_message->setTextWithoutNotify("");
    txt_messageHint->setText("");
    addBubble(message, true);

    const std::string url = SupportMail::MailtoFor(supportAddress, message, Prefs::getString(SupportMail::kEmailKey),
                                                   glamora::AppInfo::version());
    // The configured address is tested first, so an unusable one never reaches openUrl. The
    // message is already kept by now, and the automatic reply follows even when the mail app did
    // not open.
    if (!SupportMail::IsEmailAddress(supportAddress) || !glamora::Engine::get().backend().openUrl(url)) {
        glamora::Log::warning("ContactUs: the mail app was not opened for " + supportAddress);
        txt_messageHint->setText(glamora::format(glamora::tr("Your mail app did not open; write to us at {address}"),
                                                  {{"address", supportAddress}}));
    }
    // Raised before Reply starts and lowered after its wait: two quick sends give 2, the first
    // reply leaves 1 and the indicator stays, the second leaves 0 and hides it.
    ++m_typing;
    startSequence(Reply(n));
}

glamora::Sequence ContactUs::Reply(int n) {
    Typing->setActive(true);
    Typing->setAsLastSibling();
    scrollToNewest();
    co_await glamora::seconds(typingSeconds);
    --m_typing;
    Typing->setActive(m_typing > 0);
    const std::string reply = SupportMail::AutoReply(n);
    // Stored only after the wait, so a message without a reply key is one whose reply is still
    // due; rebuildLog relies on that to supply it.
    Prefs::setString(SupportMail::CompanyMessageKey(n), reply);
    addBubble(reply, false);
}

void ContactUs::showChat() {
    EmailPanel->setActive(false);
    ChatPanel->setActive(true);
    txt_address->setText(glamora::format(glamora::tr("Replies go to {address}"),
                                        {{"address", Prefs::getString(SupportMail::kEmailKey)}}));
    rebuildLog();
}

int ContactUs::messageCount() {
    const int stored = Prefs::getInt(SupportMail::kCountKey);
    int count = 0;
    // The counter ends the walk, and so does the first number with neither a message nor a reply.
    // With a counter of 5 and messages 1 to 3 the result is 3, and the next send takes number 4
    // and writes 4 back to the counter.
    while (count < stored && (Prefs::hasKey(SupportMail::UserMessageKey(count + 1)) ||
                              Prefs::hasKey(SupportMail::CompanyMessageKey(count + 1))))
        ++count;
    if (count != stored)
        glamora::Log::warning("ContactUs: \"chat_number\" holds " + std::to_string(stored) + " but the store has " +
                              std::to_string(count) + " messages; going by the messages");
    return count;
}

void ContactUs::rebuildLog() {
    glamora::Element& content = *scroll_Log->content();
    for (const auto& child : content.children())
        if (child.get() != Typing) child->destroy();
    // Replies still being typed are given at once below, so none of them comes twice.
    stopAllSequences();
    // The stopped sequences never reach their own decrement, so the count has to be cleared here
    // or the indicator would stay after later replies.
    m_typing = 0;
    Typing->setActive(false);
    m_logHeight = kBubbleGap;
    const int count = messageCount();
    for (int n = 1; n <= count; ++n) {
        if (Prefs::hasKey(SupportMail::UserMessageKey(n)))
            addBubble(Prefs::getString(SupportMail::UserMessageKey(n)), true);
        // A reply still due when the panel closed mid-typing is given now.
        if (!Prefs::hasKey(SupportMail::CompanyMessageKey(n)) && Prefs::hasKey(SupportMail::UserMessageKey(n)))
            Prefs::setString(SupportMail::CompanyMessageKey(n), SupportMail::AutoReply(n));
        if (Prefs::hasKey(SupportMail::CompanyMessageKey(n)))
            addBubble(Prefs::getString(SupportMail::CompanyMessageKey(n)), false);
    }
}

void ContactUs::addBubble(const std::string& text, bool fromPlayer) {
    glamora::Element& content = *scroll_Log->content();
    glamora::Element* bubble = glamora::Engine::get().scenes().loader().instantiate(kBubblePrefab, content);
    if (!bubble) return;  // logged by the loader
    bubble->setName(fromPlayer ? "Mine" : "Reply");
    // Rounds up to whole lines, at least one: 30 characters give 1 line and a height of 56 + 50 =
    // 106, 31 give 2 lines and 156.
    const int lines = std::max(1, (SupportMail::CharacterCount(text) + kCharsPerLine - 1) / kCharsPerLine);
    const float height = kBubblePadding + lines * kLineHeight;
    // A single line is sized to its text: 10 characters give 10 * 23 + 80 = 310, while 5 would
    // give 195 and are raised to 220.
    const float width = lines > 1 ? 700.0f : std::max(220.0f, SupportMail::CharacterCount(text) * 23.0f + 80);
    const float contentWidth = content.size().x;
    // Top-anchored rows: the player's bubbles lean right, the replies left.
    bubble->setAnchorMin({0.5f, 1});
    bubble->setAnchorMax({0.5f, 1});
    bubble->setPivot({0.5f, 1});
    bubble->setSizeDelta({width, height});
    // Measured from the centre, this leaves 30 units between the bubble and the content's edge:
    // with a content width of 1000 and a bubble of 700, x is 120 and the outer edge lies at 470 of
    // 500.
    const float x = (contentWidth - width) / 2 - 30;
    bubble->setAnchoredPosition({fromPlayer ? x : -x, -m_logHeight});
    if (auto* image = bubble->getComponent<glamora::Image>())
        image->setColor(fromPlayer ? glamora::Color{0.85f, 0.78f, 1, 1} : glamora::Color{1, 1, 1, 1});
    if (glamora::Element* label = bubble->find("Text"))
        if (auto* t = label->getComponent<glamora::Text>()) t->setText(text);
    // m_logHeight is the top of the next bubble, gap included: the first one-line bubble moves it
    // from 24 to 24 + 106 + 24 = 154.
    m_logHeight += height + kBubbleGap;
    if (Typing->activeSelf()) Typing->setAsLastSibling();
    scrollToNewest();
}

void ContactUs::scrollToNewest() {
    glamora::Element& content = *scroll_Log->content();
    // The indicator takes room below the last bubble only while it shows; m_logHeight itself stays
    // unchanged, so the reply lands where the indicator stood.
    const float shown = m_logHeight + (Typing->activeSelf() ? Typing->size().y + kBubbleGap : 0);
    Typing->setAnchoredPosition({Typing->anchoredPosition().x, -m_logHeight});
    content.setSizeDelta({content.sizeDelta().x, shown});
    const float viewport = scroll_Log->clipElement()->size().y;
    // Shifts the content up by what does not fit: 1000 shown in a viewport of 800 gives 200, and a
    // log shorter than the viewport stays at 0.
    content.setAnchoredPosition({content.anchoredPosition().x, std::max(0.0f, shown - viewport)});
}
