#pragma once
// A target of a scenario line, as written: an element path from a scene root ("/Canvas/Panel/Button"), a field of
// a game component ("@MainScene.txt_playerName", a list field with an index "@MakeupScene.AllGridButtons[3]"), the
// element carrying a component ("@SoundManager"), or the control bound to an operation
// ("on:MainScene.AvatarSelected(3)"). Any form may go on down by child names ("@EventsLockUnlock.Event_Concert/Gems").
// Parsing only; TargetResolver finds the element in the running game.
#include <optional>
#include <string>
#include <string_view>

struct ScenarioTarget {
    enum class Kind { Path, Field, Component, Operation };

    Kind kind = Kind::Path;
    std::string component;                // Field, Component, Operation
    std::string member;                   // the field or the operation
    std::optional<int> index;             // a list field's index
    std::optional<std::string> argument;  // an operation's argument, as written
    std::string childPath;                // Path: the whole path; others: the path below, without the leading '/'
    std::string text;                     // the target as written, for messages

    // The parsed target, or nullopt with the reason in error.
    static std::optional<ScenarioTarget> parse(std::string_view text, std::string& error);
    // True when the text starts like a target ('/', '@' or "on:").
    static bool looksLikeTarget(std::string_view text);
};
