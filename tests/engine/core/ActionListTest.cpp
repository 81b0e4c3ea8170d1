// Actions bound in code by operation name and argument: they run like a layout's, read back like one, and a name or
// argument kind the component does not have is refused without adding anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

// Logs each call with the argument it received, so a test can check both order and values. Its
// three operations cover an int, an element and no argument, the kinds that bind has to tell
// apart.
class Closet : public Behaviour {
    GLAMORA_COMPONENT(Closet)
public:
    std::vector<std::string> calls;
    void Wear(int n) { calls.push_back("Wear " + std::to_string(n)); }
    // A null element is logged as "none", which makes a lost target visible instead of crashing.
    void Show(Element* e) { calls.push_back(std::string("Show ") + (e ? e->name() : "none")); }
    void Home() { calls.push_back("Home"); }
    // The names given here are the ones bind looks up, and each method's signature settles which
    // argument kind is accepted.
    void describe(Reflection& r) override {
        r.operation("Wear", &Closet::Wear);
        r.operation("Show", &Closet::Show);
        r.operation("Home", &Closet::Home);
    }
};

class ActionBinding : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Element& root = scenes().current().createRoot("root");
        // The root element takes ownership of the component; m_wardrobe only borrows it and is
        // valid as long as the root lives.
        m_wardrobe = &static_cast<Closet&>(root.addComponent(std::make_unique<Closet>()));
        m_panel = &root.createChild("panel");
    }
    Closet* m_wardrobe = nullptr;
    Element* m_panel = nullptr;
};

TEST_F(ActionBinding, BoundOperationsRunInOrderWithTheirArgumentsAndReadBack) {
    ActionList actions;
    ASSERT_TRUE(actions.bind(*m_wardrobe, "Wear", 3));
    ASSERT_TRUE(actions.bind(*m_wardrobe, "Show", m_panel));
    ASSERT_TRUE(actions.bind(*m_wardrobe, "Home"));
    actions.invoke();
    EXPECT_EQ(m_wardrobe->calls, (std::vector<std::string>{"Wear 3", "Show panel", "Home"}));

    // The argument is part of the match: the action bound with 3 is not found when asked for with
    // 4.
    OperationArg three = 3, four = 4;
    EXPECT_TRUE(actions.calls("Closet", "Wear", &three));
    EXPECT_FALSE(actions.calls("Closet", "Wear", &four));
    EXPECT_EQ(actions.actions()[0].targetElement.get(), &m_wardrobe->element());
}

TEST_F(ActionBinding, AnElementArgumentThatIsDestroyedArrivesAsNone) {
    ActionList actions;
    ASSERT_TRUE(actions.bind(*m_wardrobe, "Show", m_panel));
    m_panel->destroy();
    // The step lets the destruction be carried out before the actions run. m_panel dangles from
    // then on and must not be used, while the bound action notices the loss and passes null.
    step();
    actions.invoke();
    EXPECT_EQ(m_wardrobe->calls, (std::vector<std::string>{"Show none"}));
}

// The name becomes the test's suffix, so it must be unique and made of characters GoogleTest
// allows.
struct Refused {
    const char* name;
    const char* operation;
    OperationArg arg;
};

class RefusedBinding : public ActionBinding, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedBinding, AddsNothing) {
    ActionList actions;
    EXPECT_FALSE(actions.bind(*m_wardrobe, GetParam().operation, GetParam().arg));
    // A false result alone is not enough: a refused binding must leave no entry that a later
    // invoke would run.
    EXPECT_TRUE(actions.empty());
}

// Kinds are not converted, so the text "3" does not serve as an int. {} is the empty argument:
// Wear refuses it for want of an int, and Home refuses the 1 because it takes none.
INSTANTIATE_TEST_SUITE_P(WrongNameOrKind, RefusedBinding,
                         ::testing::Values(Refused{"UnknownOperation", "Undress", 1},
                                           Refused{"IntForElement", "Show", 2},
                                           Refused{"TextForInt", "Wear", std::string("3")},
                                           Refused{"MissingInt", "Wear", {}}, Refused{"ArgumentForNone", "Home", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glamora
