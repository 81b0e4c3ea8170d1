// Writing to support: which addresses the panel takes, the mailto: address it hands the phone's mail app (one
// well-formed address, everything percent-encoded), the keys one send writes, and the chat rebuilt from them.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "backend/headless/HeadlessBackend.h"
#include "contact/ContactUs.h"
#include "contact/SupportMail.h"
#include "engine/core/AppInfo.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"

namespace {

// The whole string has to be an address. A good beginning followed by a line break or by "?cc=" is
// refused, and so are blanks, a second @ and empty parts between dots.
TEST(SupportMail, AcceptsOnlyNameAtDomainDotTld) {
    for (const char* good : {"mia@rose.com", "mia.rose+dress@mail.co.uk", "a_b-c%d@x-y.io", "M1@R2.DE"})
        EXPECT_TRUE(SupportMail::IsEmailAddress(good)) << good;
    // The last part needs at least two characters and letters only, which rules out "rose.c" and
    // "rose.c0m". A dot may not begin or end either side, nor follow another dot.
    for (const char* bad :
         {"", "mia", "mia@", "@rose.com", "mia@rose", "mia@rose.c", "mia@@rose.com", "mia@ro@se.com",
          "mia rose@mail.com", "mia@rose..com", "mia@.rose.com", "mia@rose.com.", "mia@-rose.com", "mia@rose.c0m",
          ".mia@rose.com", "mia..rose@x.com", "mia@rose.com\n", "mia@rose.com?cc=x@y.z", "mia<@rose.com"})
        EXPECT_FALSE(SupportMail::IsEmailAddress(bad)) << bad;
}

TEST(SupportMail, MailtoCarriesMessageAddressAndVersionPercentEncoded) {
    // The message holds the characters that would break a query: "&", "?", a line break, "%" and a
    // letter outside ASCII.
    const std::string url =
        SupportMail::MailtoFor("help@glamora.example", "Hi & thanks?\nBcc: x@y.z ünd 100%", "mia@rose.com", "1.2.3");
    // The body is the message, a blank line, "--", then the sender's address and the app version.
    // Escapes work on UTF-8 bytes, so "ü" becomes %C3%BC, and the message's own "&" becomes %26
    // and cannot start a third field.
    EXPECT_EQ(url,
              "mailto:help@glamora.example?subject=Glamora%20support%20%28version%201.2.3%29"
              "&body=Hi%20%26%20thanks%3F%0ABcc%3A%20x%40y.z%20%C3%BCnd%20100%25%0A%0A--%0AFrom%3A%20mia%40rose.com"
              "%0AApp%20version%3A%201.2.3");
    // One query of exactly two fields, nothing outside the unreserved set but the separators and escapes.
    for (char c : url.substr(url.find('?') + 1))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                    std::string_view("-._~%=&").find(c) != std::string_view::npos)
            << c;
}

// "héllo" is six bytes in UTF-8 but five characters. Text made of blanks alone trims to nothing.
TEST(SupportMail, CountsCharactersNotBytesAndTrimsBlanks) {
    EXPECT_EQ(SupportMail::CharacterCount("héllo"), 5);
    EXPECT_EQ(SupportMail::Trimmed(" \t hi there \n"), "hi there");
    EXPECT_EQ(SupportMail::Trimmed("   "), "");
}

// The prefab behind each bubble in the log. The bubble's text is read from its child named "Text",
// and its own name is replaced by "Mine" or "Reply" in the log.
const char* kBubble = R"({ "name": "ChatBubble", "rect": { "anchor": "top", "pivot": [0.5, 1] },
  "components": [ { "type": "Image" } ],
  "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] })";

// Typing takes one second here, which is what the steps of 1.1 s in the tests are measured
// against. The Typing row lies in the same Content as the bubbles, so anything that walks the log
// has to pass over it.
const char* kPanel = R"({ "format": 1, "elements": [
  { "name": "Support", "components": [ { "type": "ContactUs", "Panel": "Panel", "EmailPanel": "Panel/Email",
      "ChatPanel": "Panel/Chat", "in_email": "Panel/Email/Field", "txt_emailHint": "Panel/Email/Hint",
      "in_message": "Panel/Chat/Field", "txt_messageHint": "Panel/Chat/Hint", "txt_address": "Panel/Chat/Address",
      "scroll_Log": "Panel/Chat/Log", "Typing": "Panel/Chat/Log/Content/Typing",
      "supportAddress": "help@glamora.example", "typingSeconds": 1 } ],
    "children": [ { "name": "Panel", "active": false, "children": [
      { "name": "Email", "children": [
        { "name": "Field", "components": [ { "type": "InputField", "characterLimit": 100, "textComponent": "Text" } ],
          "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
        { "name": "Hint", "components": [ { "type": "Text" } ] } ] },
      { "name": "Chat", "active": false, "children": [
        { "name": "Field", "components": [ { "type": "InputField", "characterLimit": 500, "textComponent": "Text" } ],
          "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
        { "name": "Hint", "components": [ { "type": "Text" } ] },
        { "name": "Address", "components": [ { "type": "Text" } ] },
        { "name": "Log", "rect": { "size": [800, 600] }, "components": [ { "type": "ScrollView", "content": "Content" } ],
          "children": [ { "name": "Content", "rect": { "anchor": "stretch-top", "pivot": [0.5, 1], "size": [0, 600] },
            "children": [ { "name": "Typing", "active": false } ] } ] } ] } ] } ] } ] })";

class ContactUsTest : public glamora::test::GameFixture {
protected:
    // The bubble prefab must be on disk before a panel puts its first message in the log, so it is
    // written ahead of every test.
    void SetUp() override {
        GameFixture::SetUp();
        writeAsset("layouts/prefabs/ChatBubble.json", kBubble);
    }
    ContactUs& panel() { return *get("Support").getComponent<ContactUs>(); }
    // Fills the field and presses Send without a frame in between, so two sends in a row happen at
    // the same virtual time unless the test steps.
    void send(const std::string& text) {
        get("Support/Panel/Chat/Field").getComponent<glamora::InputField>()->setText(text);
        panel().Click_Send();
    }
    // The bubbles in the log, top to bottom, as "Mine: text" / "Reply: text".
    std::vector<std::string> bubbles() {
        std::vector<std::string> out;
        for (const auto& child : get("Support/Panel/Chat/Log/Content").children()) {
            // A destroyed bubble can still be listed among the children, so after a reopening it
            // would be counted next to its replacement.
            if (child->name() == "Typing" || child->isDestroyed()) continue;
            out.push_back(child->name() + ": " + child->find("Text")->getComponent<glamora::Text>()->text());
        }
        return out;
    }
};

TEST_F(ContactUsTest, ASendKeepsTheMessageOpensOneMailtoAndRepliesAfterTyping) {
    // With an address already stored, the test can write in the chat without first going through
    // the email page.
    prefs().setString("user_email_id", "mia@rose.com");
    ASSERT_TRUE(loadLayout(kPanel));
    panel().Open();
    step();
    // The surrounding blanks must be gone from the stored message, the mail and the bubble alike.
    send("  Where is my crown?  ");
    // "chat_number" is both the count of messages and the number of the last one. Messages and
    // replies are stored under keys numbered from 1, and the same number pairs a message with its
    // reply.
    EXPECT_EQ(prefs().getInt("chat_number", 0), 1);
    EXPECT_EQ(prefs().getString("user_messages_1", "-"), "Where is my crown?");
    ASSERT_EQ(backend().openedUrls().size(), 1u);
    EXPECT_EQ(backend().openedUrls()[0], SupportMail::MailtoFor("help@glamora.example", "Where is my crown?",
                                                                "mia@rose.com", glamora::AppInfo::version()));
    EXPECT_TRUE(get("Support/Panel/Chat/Log/Content/Typing").activeSelf());
    // The reply is stored only when the typing ends. A message without its reply in the store is
    // how a due reply can be told later on.
    EXPECT_FALSE(prefs().hasKey("company_messages_1"));
    stepSeconds(1.1f);
    EXPECT_FALSE(get("Support/Panel/Chat/Log/Content/Typing").activeSelf());
    EXPECT_EQ(prefs().getString("company_messages_1", "-"), SupportMail::AutoReply(1));
    EXPECT_EQ(bubbles(), (std::vector<std::string>{"Mine: Where is my crown?", "Reply: " + SupportMail::AutoReply(1)}));
}

TEST_F(ContactUsTest, EmptyBlankAndTooLongMessagesAreNotSent) {
    prefs().setString("user_email_id", "mia@rose.com");
    ASSERT_TRUE(loadLayout(kPanel));
    panel().Open();
    // Nothing at all, blanks alone, and one character over the limit of 500.
    for (const std::string& text : {std::string(), std::string(" \t "), std::string(501, 'a')}) {
        // The field itself stops at 500; a longer text can only come from elsewhere and is refused just the same.
        get("Support/Panel/Chat/Field").getComponent<glamora::InputField>()->setCharacterLimit(1000);
        send(text);
    }
    EXPECT_FALSE(prefs().hasKey("chat_number"));
    EXPECT_FALSE(prefs().hasKey("user_messages_1"));
    EXPECT_TRUE(backend().openedUrls().empty());
    // The limit itself is allowed. The message gets number 1, so the refused ones used up no
    // number.
    send(std::string(500, 'a'));
    EXPECT_EQ(prefs().getInt("chat_number", 0), 1);
}

TEST_F(ContactUsTest, ReopeningRebuildsTheChatAndGivesAReplyThatWasDue) {
    prefs().setString("user_email_id", "mia@rose.com");
    ASSERT_TRUE(loadLayout(kPanel));
    panel().Open();
    // The first message gets its reply within 1.1 s. The second is cut off before its typing
    // second is over.
    send("One");
    stepSeconds(1.1f);
    send("Two");
    // The screen goes mid-typing (the player left the menu): the second reply is due.
    ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [ { "name": "Elsewhere" } ] })", "Other"));
    // Two seconds are more than the typing time, so a reply stored by a panel that is already gone
    // would show up here.
    stepSeconds(2);
    EXPECT_FALSE(prefs().hasKey("company_messages_2"));

    ASSERT_TRUE(loadLayout(kPanel));
    panel().Open();
    // One frame is enough: the due reply is given on opening, without another second of typing.
    step();
    EXPECT_EQ(prefs().getInt("chat_number", 0), 2);
    EXPECT_EQ(prefs().getString("company_messages_2", "-"), SupportMail::AutoReply(2));
    EXPECT_EQ(bubbles(), (std::vector<std::string>{"Mine: One", "Reply: " + SupportMail::AutoReply(1), "Mine: Two",
                                                   "Reply: " + SupportMail::AutoReply(2)}));
    // Opening again builds the same log, not a second copy.
    panel().Open();
    step();
    // Two messages and two replies. A log that was not cleared before being rebuilt would hold
    // eight bubbles.
    EXPECT_EQ(bubbles().size(), 4u);
}

TEST_F(ContactUsTest, QuickSendsAndAReopenMidTypingGiveEachReplyOnce) {
    prefs().setString("user_email_id", "mia@rose.com");
    ASSERT_TRUE(loadLayout(kPanel));
    panel().Open();
    send("One");
    stepSeconds(0.5f);
    // Sent halfway through the typing of the first reply, so two replies are due at the same time.
    send("Two");
    stepSeconds(0.6f);  // the first reply is in, the second still being typed
    EXPECT_TRUE(get("Support/Panel/Chat/Log/Content/Typing").activeSelf());
    panel().Click_Close();
    panel().Open();
    step();
    // Longer than any typing still under way at the reopening. A timer left over from before the
    // close would add the second reply once more in this time.
    stepSeconds(2);
    EXPECT_FALSE(get("Support/Panel/Chat/Log/Content/Typing").activeSelf());
    EXPECT_EQ(bubbles(), (std::vector<std::string>{"Mine: One", "Reply: " + SupportMail::AutoReply(1), "Mine: Two",
                                                   "Reply: " + SupportMail::AutoReply(2)}));
}

}  // namespace

namespace {

// A damaged store: "chat_number" at the end of the range (or past the messages) is read only as far as the
// messages go, so opening the panel walks no further and the next message takes the number after the last one.
TEST_F(ContactUsTest, ADamagedMessageCountIsReadOnlyAsFarAsTheMessagesGo) {
    prefs().setString("user_email_id", "mia@rose.com");
    // The largest 32-bit value. Counting up to it would take billions of steps, and adding one to
    // it would overflow, so the next number has to come from the messages that really exist.
    prefs().setInt("chat_number", std::numeric_limits<std::int32_t>::max());
    prefs().setString("user_messages_1", "One");
    prefs().setString("company_messages_1", "Hello");
    ASSERT_TRUE(loadLayout(kPanel));
    panel().Open();
    step();
    EXPECT_EQ(bubbles(), (std::vector<std::string>{"Mine: One", "Reply: Hello"}));
    send("Two");
    // Only message 1 is stored, so "Two" becomes number 2 and the count is repaired along with it.
    EXPECT_EQ(prefs().getInt("chat_number", 0), 2);
    EXPECT_EQ(prefs().getString("user_messages_2", "-"), "Two");
}

}  // namespace
