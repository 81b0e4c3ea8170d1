#pragma once
// One parsed line of a scenario script (see ScenarioParser for the language). A flat record: each kind uses the
// slots its comment names; the rest stay empty.
#include <optional>
#include <string>

#include "app/lib/ScenarioTarget.h"

// What "expect TARGET PROPERTY VALUE" and "wait-until" read from an element.
enum class ElementProperty {
    Active,
    Interactable,
    Selected,
    Shown,  // true / false
    Text,
    Name,
    Sprite,
    Color,  // texts
    Alpha,
    Fill,
    Value,
    Scale,
    X,
    Y,
    WorldX,
    WorldY,
    Sibling,
    Children,  // numbers
};

struct ScenarioCommand {
    enum class Kind {
        Seed,           // count
        Fps,            // count
        PrefSetInt,     // word = key, count = value
        PrefSetString,  // word = key, text = value
        Open,           // word = scene
        Wait,           // seconds
        Frames,         // count
        WaitUntil,      // target, property, text = expected, seconds = limit
        Click,          // target
        Press,          // target
        Release,        // target
        DragTo,         // target, target2, seconds = duration
        DragBy,         // target, dx, dy, seconds = duration
        DragThrough,    // target, target2 = a list field, seconds = duration
        Rub,            // target, target2, count = drag events
        Type,           // target, text
        Key,            // word = the key (left ... select-all, backspace, enter), flag = with Shift; or text = a
                        // keyboard shortcut, "Ctrl+Z" or "Ctrl+Shift+Z"
        Keyboard,       // text = letters typed at the focused field's caret
        Back,           // the back key (Esc, the phone's back button)
        Window,         // flag = shown (false: hidden, minimised, in the background)
        Relaunch,       // the game ends and starts again on the same data
        Network,        // flag = online
        AdsFill,        // word = network, text = placement, flag = fill on
        AdsResult,      // word = complete | skip | fail
        ServerStart,    // text = folder (may be empty)
        ServerStop,
        ServerFault,  // word = kind
        BundleLoad,   // text = bundle file
        SoundsReset,
        LogsReset,
        Screenshot,        // text = file
        FileCopy,          // word = source (from the script's folder), text = destination (in the data folder)
        FileWrite,         // word = destination (in the data folder), text = the file's text
        ExpectElement,     // target, property, text = expected, tolerance; flag = expect-not (anything but it)
        ExpectPref,        // word = key, text = expected
        ExpectPrefAbsent,  // word = key
        ExpectScene,       // word = scene
        ExpectSound,       // word = operation, count
        ExpectMusic,       // word = playing | stopped | disabled
        ExpectLog,         // text = prefix, count
        ExpectFile,        // text = glob, count
        ExpectReminders,   // count
        ExpectNextFrame,   // word = never | now | seconds (in text), tolerance
        ExpectTextsFit,    // every text of the last drawn frame inside its box
        ExpectTapTargets,  // count = the least size every control on screen takes presses over; text = a control
                           // name left out ("except NAME"), or empty
    };

    Kind kind = Kind::Wait;
    int line = 0;        // 1-based line number in the file
    std::string source;  // the line as written (trimmed), for messages

    std::string word;
    std::string text;
    long long count = 0;
    double seconds = 0;
    double dx = 0, dy = 0;
    bool flag = false;
    ScenarioTarget target;
    ScenarioTarget target2;
    ElementProperty property = ElementProperty::Active;
    std::optional<double> tolerance;
    // "with-motion full|reduced LINE": the line runs only under that motion setting (true: reduced), for checks of
    // a look that reduced motion changes on purpose.
    std::optional<bool> onlyWithReducedMotion;
};
