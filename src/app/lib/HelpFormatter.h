#pragma once
// The --help layout of the game's programs: each option with its value's own name only (no type tags, no counts,
// no REQUIRED), in a column wide enough that no option runs into its text. Their man pages are made from it.
#include <CLI/CLI.hpp>
#include <string>

namespace glamora {

class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() { column_width(30); }
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_name().empty() || option->get_type_size() == 0 ? "" : " " + option->get_type_name();
    }
};

}  // namespace glamora
