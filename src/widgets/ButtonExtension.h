#pragma once
// Attaches a click reaction to a button from code, with an argument bound when it is attached, so that each of a
// row of buttons keeps its own value (the content buttons each open their own scene):
//
//     ButtonExtension::AddEventListener(button, sceneName, [this](const std::string& name) { open(name); });
//     ButtonExtension::AddEventListener(button, [this] { close(); });
//
// Reactions add to what the button already does; attaching twice makes one click run both. A reaction lives as
// long as the button, so what it captures must live as long (the screen that holds the button).
#include <utility>

#include "platform/ui.h"

class ButtonExtension {
public:
    template <class T, class F>
    static void AddEventListener(glamora::Button& button, T param, F onClick) {
        button.onClick().addListener(button,
                                     [param = std::move(param), onClick = std::move(onClick)] { onClick(param); });
    }
    template <class F>
    static void AddEventListener(glamora::Button& button, F onClick) {
        button.onClick().addListener(button, std::move(onClick));
    }
};
