/*
 * Holds the text rules behind the support chat as functions without state. The address check and
 * the trimming decide what is accepted, the character count serves both the length limit and the
 * bubble size, and the mail link is put together from percent-encoded parts. Text is walked byte
 * by byte, and each byte is cast to unsigned char before it is classified, because the character
 * tests are undefined for negative values.
 */
#include "contact/SupportMail.h"

#include <array>
#include <cctype>
#include "platform/text.h"

namespace {

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isLetterOrDigit(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool isDomainLabel(std::string_view label) {
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
        if (!isLetterOrDigit(c) && c != '-') return false;
    return true;
}

}  // namespace

bool SupportMail::IsEmailAddress(std::string_view address) {
    const auto at = address.find('@');
    // An '@' in first place is refused here, so name is never empty when front() and back() are
    // read below.
    if (at == std::string_view::npos || at == 0 || address.find('@', at + 1) != std::string_view::npos) return false;
    const std::string_view name = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    if (name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (!isLetterOrDigit(c) && std::string_view("._%+-").find(c) == std::string_view::npos) return false;

    const auto lastDot = domain.rfind('.');
    if (lastDot == std::string_view::npos) return false;
    const std::string_view tld = domain.substr(lastDot + 1);
    if (tld.size() < 2) return false;
    for (char c : tld)
        if (!isLetter(c)) return false;
    std::size_t start = 0;
    // Checks each label before the last dot; the top-level part was tested above. For
    // mail.example.com the last dot is at 12: "mail" ends at 4, "example" at 12, then start is 13
    // and the loop ends. While start is not past lastDot, find has a dot to return.
    while (start <= lastDot) {
        const auto dot = domain.find('.', start);
        if (!isDomainLabel(domain.substr(start, dot - start))) return false;
        start = dot + 1;
    }
    return true;
}

std::string SupportMail::Trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

int SupportMail::CharacterCount(std::string_view text) {
    int count = 0;
    // A UTF-8 continuation byte has the top bits 10 and is skipped: "é" is C3 A9 and counts once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string SupportMail::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Two hex digits, high half first: a space is byte 0x20 and becomes %20.
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string SupportMail::MailtoFor(std::string_view supportAddress, std::string_view message,
                                   std::string_view playerAddress, std::string_view appVersion) {
    const std::string subject = "Glamora support (version " + std::string(appVersion) + ")";
    const std::string body = std::string(message) + "\n\n--\nFrom: " + std::string(playerAddress) +
                             "\nApp version: " + std::string(appVersion);
    // Subject and body are encoded before they are joined, so an "&" in the message arrives as %26
    // and does not end the body field.
    return "mailto:" + std::string(supportAddress) + "?subject=" + PercentEncode(subject) +
           "&body=" + PercentEncode(body);
}

std::string SupportMail::AutoReply(int n) {
    // shown in the chat as they are, and drawn in the player's language
    static constexpr std::array<const char*, 3> kReplies = {
        glamora::N_("Thank you for writing to us! Your message is on its way to our team, and we answer every e-mail "
                    "within two working days."),
        glamora::N_("Got it, thanks! We have added this to your conversation and will reply to your e-mail address "
                    "soon."),
        glamora::N_("Thanks again! Our support team reads every message; look out for our answer in your inbox."),
    };
    // Messages 1, 2 and 3 take replies 0, 1 and 2, and message 4 starts over at 0; n of 0 or less
    // gets the first. The choice depends on n alone, so a reply supplied late is the one the
    // message would have had anyway.
    return kReplies[static_cast<std::size_t>(n > 0 ? n - 1 : 0) % kReplies.size()];
}
