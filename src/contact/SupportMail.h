#pragma once
// The rules of writing to support, kept apart from the panel so they read (and test) on their own: which player
// addresses are accepted, how a message becomes a mailto: address for the phone's mail app, the automatic replies,
// and the keys the conversation is kept under. Keys are never deleted: message N and its reply stay for good.
#include <string>
#include <string_view>

class SupportMail {
public:
    static constexpr std::string_view kEmailKey = "user_email_id";
    static constexpr std::string_view kCountKey = "chat_number";
    static constexpr int kMaxMessageChars = 500;

    static std::string UserMessageKey(int n) { return "user_messages_" + std::to_string(n); }
    static std::string CompanyMessageKey(int n) { return "company_messages_" + std::to_string(n); }

    // name@domain.tld: one '@', a name of letters, digits and . _ % + -, a domain of at least two dot-separated
    // labels (letters, digits, inner hyphens) ending in a top-level part of two or more letters.
    static bool IsEmailAddress(std::string_view address);
    // The text without spaces, tabs and line breaks at either end.
    static std::string Trimmed(std::string_view text);
    // Characters, not bytes, of a UTF-8 text.
    static int CharacterCount(std::string_view text);
    // Every byte but the unreserved ones (letters, digits, - . _ ~) as %XX, so the address holds no spaces or
    // control characters and a message cannot add header fields of its own.
    static std::string PercentEncode(std::string_view text);
    // mailto:<support>?subject=...&body=... with the message, the player's address and the app version.
    static std::string MailtoFor(std::string_view supportAddress, std::string_view message,
                                 std::string_view playerAddress, std::string_view appVersion);
    // The automatic answer to the player's message number n (they take turns, so a chat does not repeat itself).
    static std::string AutoReply(int n);
};
