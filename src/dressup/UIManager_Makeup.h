#pragma once
// A companion of the dress-up screen that only holds references to a make-up grid, an accessories grid and their
// two buttons; its start and ShowMakeupGrid do nothing (the screen's controller switches the grids).
#include "platform/scene.h"

class UIManager_Makeup : public glamora::Behaviour {
    GLAMORA_COMPONENT(UIManager_Makeup)
public:
    // ---- layout fields ----
    glamora::Element* MakeupGrid = nullptr;
    glamora::Element* AccessoriesGrid = nullptr;
    glamora::Element* MakeupBtn = nullptr;
    glamora::Element* AccessorieBtn = nullptr;

    void ShowMakeupGrid() {}

    void describe(glamora::Reflection& r) override {
        r.field("MakeupGrid", &UIManager_Makeup::MakeupGrid);
        r.field("AccessoriesGrid", &UIManager_Makeup::AccessoriesGrid);
        r.field("MakeupBtn", &UIManager_Makeup::MakeupBtn);
        r.field("AccessorieBtn", &UIManager_Makeup::AccessorieBtn);
        r.operation("ShowMakeupGrid", &UIManager_Makeup::ShowMakeupGrid);
    }
    void start() override {}
};
