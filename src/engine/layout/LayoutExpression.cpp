/*
 * Fills bound values into parsed layout JSON, in place. substitute walks down to each string, cuts
 * out its {...} pieces and tries each first as a bound name, then as integer arithmetic. The
 * arithmetic is a recursive descent parser: evaluate starts sum, which goes through product and
 * unary to atom, all moving one shared position through the text. A step that cannot go on gives
 * nullopt, which is passed up so that the piece stays as written.
 */
#include "engine/layout/LayoutExpression.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace glamora::layoutbuild {

using nlohmann::json;

namespace {

class Expression {
public:
    Expression(std::string_view text, const Vars& vars) : m_text(text), m_vars(vars) {}
    // nullopt when the text is not an expression over known integer variables (it is then left as it is).
    std::optional<std::int64_t> evaluate() {
        auto v = sum();
        skipSpace();
        // Leftover text such as the 3 in "i 3" rejects the whole, and so does arithmetic that uses
        // no variable: "{5}" stays as written.
        if (!v || m_pos != m_text.size() || !m_usedVariable) return std::nullopt;
        return v;
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ') ++m_pos;
    }
    bool eat(char ch) {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ch) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Works from left to right, so 10 - 3 - 2 gives 5. Its operands come from product, which is
    // what makes * / and % bind tighter.
    std::optional<std::int64_t> sum() {
        auto v = product();
        while (v) {
            if (eat('+')) {
                auto r = product();
                if (!r) return std::nullopt;
                v = *v + *r;
            } else if (eat('-')) {
                auto r = product();
                if (!r) return std::nullopt;
                v = *v - *r;
            } else {
                break;
            }
        }
        return v;
    }
    // Division drops the fraction toward zero and % keeps the sign of the left side: -7 / 2 is -3
    // and -7 % 2 is -1. A zero divisor makes the expression fail.
    std::optional<std::int64_t> product() {
        auto v = unary();
        while (v) {
            char op = 0;
            if (eat('*'))
                op = '*';
            else if (eat('/'))
                op = '/';
            else if (eat('%'))
                op = '%';
            else
                break;
            auto r = unary();
            if (!r) return std::nullopt;
            if (op == '*')
                v = *v * *r;
            else if (*r == 0)
                return std::nullopt;
            else if (op == '/')
                v = *v / *r;
            else
                v = *v % *r;
        }
        return v;
    }
    std::optional<std::int64_t> unary() {
        // Each nested minus or bracket adds a level, so a long run of "(" fails at the 33rd level
        // instead of using up the stack.
        if (++m_depth > 32) return std::nullopt;
        std::optional<std::int64_t> v;
        if (eat('-')) {
            v = unary();
            if (v) v = -*v;
        } else if (eat('(')) {
            v = sum();
            if (!eat(')')) v = std::nullopt;
        } else {
            v = atom();
        }
        --m_depth;
        if (v && (*v > (1LL << 40) || *v < -(1LL << 40))) return std::nullopt;
        return v;
    }
    std::optional<std::int64_t> atom() {
        skipSpace();
        std::size_t start = m_pos;
        if (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            // At most nine digits are read, which stoll can hold. In "1234567890 + i" the 0 is
            // left over, no operator matches it, and evaluate rejects the text.
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) &&
                   m_pos - start < 9)
                ++m_pos;
            return std::stoll(std::string(m_text.substr(start, m_pos - start)));
        }
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        if (start == m_pos) return std::nullopt;
        auto it = m_vars.find(m_text.substr(start, m_pos - start));
        if (it == m_vars.end() || !it->second.is_number_integer()) return std::nullopt;
        m_usedVariable = true;
        return it->second.get<std::int64_t>();
    }

    std::string_view m_text;
    const Vars& m_vars;
    std::size_t m_pos = 0;
    int m_depth = 0;
    bool m_usedVariable = false;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

void substitute(json& j, const Vars& vars) {
    if (j.is_object() || j.is_array()) {
        for (auto& item : j) substitute(item, vars);
        return;
    }
    if (!j.is_string()) return;
    // s refers to the string inside j, so j may be assigned only once s is no longer needed: just
    // before a return, or after the loop.
    const std::string& s = j.get_ref<const std::string&>();
    if (s.find('{') == std::string::npos) return;
    std::string result;
    std::size_t pos = 0;
    int replaced = 0;
    while (pos < s.size()) {
        auto open = s.find('{', pos);
        auto close = open == std::string::npos ? std::string::npos : s.find('}', open);
        if (close == std::string::npos) {
            result += s.substr(pos);
            break;
        }
        result += s.substr(pos, open - pos);
        std::string_view inner = std::string_view(s).substr(open + 1, close - open - 1);
        bool whole = open == 0 && close == s.size() - 1;
        // A bound name wins over arithmetic, so a variable called "a-b" is not read as a
        // subtraction. {i * 120 + 40} is no name, and with i = 2 it evaluates to 280.
        if (auto named = vars.find(trimmed(inner)); named != vars.end()) {
            if (whole) {
                j = json(named->second);
                return;
            }
            result += named->second.is_string() ? named->second.get<std::string>() : named->second.dump();
            ++replaced;
        } else if (auto value = Expression(inner, vars).evaluate()) {
            if (whole) {
                j = *value;
                return;
            }
            result += std::to_string(*value);
            ++replaced;
        } else {
            result += s.substr(open, close - open + 1);
        }
        // The scan goes on behind the closing brace in the source text, so braces brought in by a
        // value are not expanded in this call.
        pos = close + 1;
    }
    if (replaced) j = result;
}

}  // namespace glamora::layoutbuild
