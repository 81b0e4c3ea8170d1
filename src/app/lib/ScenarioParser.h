#pragma once
// Reads a scenario script into commands. One command a line; '#' at the start of a word outside quotes starts a
// comment; blank lines are ignored; words are separated by spaces; a text with spaces is written in double quotes
// (with \" and \\ inside). A line that does not parse is an error naming the line and what is wrong; nothing of a
// script with an error runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/ScenarioCommand.h"

struct ScenarioError {
    int line = 0;
    std::string source;  // the line as written
    std::string message;
};

class ScenarioParser {
public:
    struct Result {
        std::vector<ScenarioCommand> commands;
        std::optional<ScenarioError> error;
    };
    static Result parse(std::string_view script);

    // The words of one line; quoted words keep a flag so that "absent" in quotes stays a text.
    struct Word {
        std::string text;
        bool quoted = false;
    };
    // Splits a line into words, dropping a comment; false with a reason on an unclosed quote or a bad escape.
    static bool split(std::string_view line, std::vector<Word>& words, std::string& error);
};
