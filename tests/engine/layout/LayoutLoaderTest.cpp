// Layouts: every field kind, button actions, prefabs with overrides and parameters, repeats over counts and records,
// shared styles and colours, and errors that name file and path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/GameComponents.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/resources/AudioClipRef.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/SpriteRef.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/SilentWav.h"

namespace glamora {
namespace {

// A component that acts as a probe for the loader: it has one member of each kind a layout can
// set, and one operation for each kind of argument a button can pass. Tests load a layout, fetch a
// Panel by path, then compare its members, or the calls its operations recorded, with what the
// JSON asked for.
class Panel : public Behaviour {
    GLAMORA_COMPONENT(Panel)
public:
    // Layouts spell these values as the strings given in describe(), so a new value needs an entry
    // there before JSON can use it.
    enum class Mode { Calm, Busy };

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string title;
    Vec2 offset;
    Color tint;
    // The raw pointers here are borrowed: Panel never deletes them. They stay null unless the
    // layout names an element, or a component on an element, by path.
    Element* target = nullptr;
    Image* picture = nullptr;
    Panel* other = nullptr;
    std::vector<Element*> items;
    std::vector<int> numbers;
    std::vector<std::string> names;
    SpriteRef icon;
    std::vector<SpriteRef> icons;
    AudioClipRef clip;
    Mode mode = Mode::Calm;

    // The operations append here in the order they run, so one comparison checks which calls were
    // made, with what arguments and in what order.
    std::vector<std::string> calls;
    bool fieldsSetBeforeAwake = false;

    // Takes a snapshot at wake time, because a test that looked later could not tell fields set
    // before awake() from fields set after it. It shows true only if the layout gives a non-zero
    // count or a target, so a test that relies on the flag must set one of them.
    void awake() override { fieldsSetBeforeAwake = count != 0 || target != nullptr; }
    void Select(int n) { calls.push_back("Select(" + std::to_string(n) + ")"); }
    void Rename(const std::string& s) { calls.push_back("Rename(" + s + ")"); }
    // Records tenths as a whole number, which keeps the expected text short: 1.5 becomes
    // "Scale(15)" and not the six decimals std::to_string prints for a float.
    void Scale(float f) { calls.push_back("Scale(" + std::to_string(static_cast<int>(f * 10)) + ")"); }
    void Toggle(bool b) { calls.push_back(b ? "Toggle(true)" : "Toggle(false)"); }
    // A null element is recorded as the text "null", so the name is read only when there is an
    // element.
    void Pick(Element* e) { calls.push_back("Pick(" + (e ? e->name() : std::string("null")) + ")"); }
    void Close() { calls.push_back("Close"); }

    // Ties the JSON keys and the operation names used in "call" to members. The names are part of
    // what the tests check: error messages quote them, as in "Panel has no field". A reference
    // registered with optionalField may be left out or null, which lets most layouts here use a
    // bare Panel; Binder covers the required ones.
    void describe(Reflection& r) override {
        r.field("flag", &Panel::flag);
        r.field("count", &Panel::count);
        r.field("speed", &Panel::speed);
        r.field("title", &Panel::title);
        r.field("offset", &Panel::offset);
        r.field("tint", &Panel::tint);
        r.optionalField("target", &Panel::target);
        r.optionalField("picture", &Panel::picture);
        r.optionalField("other", &Panel::other);
        r.optionalField("items", &Panel::items);
        r.field("numbers", &Panel::numbers);
        r.field("names", &Panel::names);
        r.field("icon", &Panel::icon);
        r.field("icons", &Panel::icons);
        r.field("clip", &Panel::clip);
        // The order of the pairs matters to the BadEnum case, whose message lists the accepted
        // names as "Calm", "Busy".
        r.enumField("mode", &Panel::mode, {{"Calm", Mode::Calm}, {"Busy", Mode::Busy}});
        r.operation("Select", &Panel::Select);
        r.operation("Rename", &Panel::Rename);
        r.operation("Scale", &Panel::Scale);
        r.operation("Toggle", &Panel::Toggle);
        r.operation("Pick", &Panel::Pick);
        r.operation("Close", &Panel::Close);
    }
};

// A PNG's signature and IHDR chunk: all the headless renderer reads.
// A controller with bindings the layout must give and one it may leave out.
class Binder : public Behaviour {
    GLAMORA_COMPONENT(Binder)
public:
    // Registered with field(), so a layout that leaves out this reference, or sets it to null, is
    // refused. The same goes for rows, whose entries may not be null either, though the list
    // itself may be empty.
    Image* picture = nullptr;
    std::vector<Element*> rows;
    Element* extra = nullptr;
    // A non-zero default, so a test can tell a value left alone from one reset to zero.
    int count = 4;

    // Uses the same field() call for references and plain values, yet with different results: a
    // missing picture or rows is an error, while a missing count just keeps its 4.
    void describe(Reflection& r) override {
        r.field("picture", &Binder::picture);
        r.field("rows", &Binder::rows);
        r.optionalField("extra", &Binder::extra);
        r.field("count", &Binder::count);
    }
};

// Builds the start of a PNG for a given size with no pixel data and no checksum, so it suits code
// that wants just the dimensions and not a real decoder.
std::string pngHeader(int w, int h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The length is passed explicitly because the text holds zero bytes, at which a plain C string
    // would end. The chunk length 0x0d is 13: four bytes of width, four of height and the five
    // appended last.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // PNG stores numbers with the highest byte first, hence the shifts from 24 down to 0. A width
    // of 64 becomes the bytes 00 00 00 40.
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0}) s += static_cast<char>((v >> shift) & 0xff);
    // Bit depth, colour type, compression, filter and interlace, one byte each. The explicit 5
    // keeps the trailing zeros.
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

// Gives each test the two probe components, a small atlas with two sprites and one sound. Tests
// add their own prefabs or shared styles with writeAsset before the load that uses them.
class Layouts : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A layout that names an unregistered type is refused with "unknown component type", so
        // both probes are registered before a test loads anything.
        ComponentRegistry::add<Panel>();
        ComponentRegistry::add<Binder>();
        // The two sprites differ on purpose. "ui/star" has been trimmed: 16x16 pixels that sit at
        // offset (2, 3) in a 20x22 source. "ui/panel" has a border and no trimming. Tests read
        // these numbers back through SpriteRef.
        writeAsset("atlases/ui.json", R"({"image": "ui.png", "width": 64, "height": 32, "sprites": {
            "ui/star": {"x": 0, "y": 0, "w": 16, "h": 16, "offsetX": 2, "offsetY": 3, "sourceW": 20, "sourceH": 22},
            "ui/panel": {"x": 16, "y": 0, "w": 32, "h": 32, "border": [8, 8, 8, 8]}}})");
        // The size matches the width and height in the atlas JSON, and a test expects it again as
        // the sprite's page size.
        writeAsset("atlases/ui.png", pngHeader(64, 32));
        writeAsset("sounds/click.wav", test::silentWavText(0.1));
    }
    // Fetches the Panel at a path for tests that cannot go on without it. It throws because the
    // ASSERT macros return without a value and so cannot be used in a function that returns a
    // reference; GoogleTest reports the exception as a failure of that test.
    Panel& panel(std::string_view path) {
        Panel* p = get(path).getComponent<Panel>();
        if (!p) throw std::runtime_error("no panel");
        return *p;
    }
};

TEST_F(Layouts, EveryFieldKindIsSetBeforeAwake) {
    // Controller comes before Pic and Second in the list, so its references point to elements
    // further down. The loader therefore has to create the elements before it resolves paths, and
    // resolve paths before anything wakes. Both path forms appear: "../Pic" starts from the
    // element that holds the component, "/Canvas/Pic" from the top.
    ASSERT_TRUE(loadLayout(R"({"format": 1, "elements": [
      {"name": "Canvas", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [
        {"name": "Controller", "components": [{"type": "Panel",
            "flag": true, "count": 7, "speed": 2.5, "title": "Hello", "offset": [3, -4], "tint": "#ff800040",
            "target": "../Pic", "picture": "/Canvas/Pic", "other": "/Canvas/Second",
            "items": ["../Pic", "/Canvas/Second", null], "numbers": [1, 2, 3], "names": ["a", "b"],
            "icon": "ui/star", "icons": ["ui/panel", null], "clip": "click", "mode": "Busy"}]},
        {"name": "Pic", "components": [{"type": "Image", "sprite": "ui/panel", "fillMethod": "Vertical"}]},
        {"name": "Second", "components": [{"type": "Panel"}]}
      ]}]})"));
    Panel& p = panel("Canvas/Controller");
    EXPECT_TRUE(p.fieldsSetBeforeAwake);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 7);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.title, "Hello");
    EXPECT_EQ(p.offset, (Vec2{3, -4}));
    // "#ff800040" reads as red, green, blue, alpha: ff is 1, 80 is 128/255 and 40 is 64/255.
    EXPECT_FLOAT_EQ(p.tint.r, 1);
    EXPECT_NEAR(p.tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(p.tint.a, 64 / 255.0f, 1e-6f);
    EXPECT_EQ(p.target, find("Canvas/Pic"));
    // The path names an element, but the field wants an Image, so the loader stores that element's
    // component.
    EXPECT_EQ(p.picture, get("Canvas/Pic").getComponent<Image>());
    EXPECT_EQ(p.other, get("Canvas/Second").getComponent<Panel>());
    // A null in an optional list keeps its place as a null pointer; the list does not shrink to
    // two.
    EXPECT_EQ(p.items, (std::vector<Element*>{find("Canvas/Pic"), find("Canvas/Second"), nullptr}));
    EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.icon.name(), "ui/star");
    EXPECT_EQ(p.icon.offset(), (Vec2{2, 3}));
    EXPECT_EQ(p.icon.sourceSize(), (Vec2{20, 22}));
    ASSERT_EQ(p.icons.size(), 2u);
    EXPECT_TRUE(p.icons[0].hasBorder());
    // A null sprite in a list likewise stays as an entry, an empty SpriteRef that tests false.
    EXPECT_FALSE(p.icons[1]);
    EXPECT_EQ(p.clip.name(), "click");
    EXPECT_NE(p.clip.clip(), 0u) << "the WAV decodes through the backend";
    EXPECT_EQ(p.mode, Panel::Mode::Busy);
    EXPECT_EQ(get("Canvas/Pic").getComponent<Image>()->fillMethod(), Image::FillMethod::Vertical);
    EXPECT_EQ(get("Canvas/Pic").getComponent<Image>()->sprite().name(), "ui/panel");
    EXPECT_EQ(get("Canvas/Pic").getComponent<Image>()->sprite().pageSize(), (Vec2{64, 32}));
}

// Reflection also works backwards: given a component, a reference field reports the elements it
// points to. Fields that hold no references return false, which tells them apart from a reference
// field.
TEST_F(Layouts, ReferenceFieldsCanBeReadBackByName) {
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Root", "components": [
        {"type": "Panel", "items": ["Pic", null], "picture": "Pic", "count": 3}], "children": [
        {"name": "Pic", "components": [{"type": "Image"}]}]}]})"));
    Panel& p = panel("Root");
    Reflection r;
    p.describe(r);
    std::vector<Element*> out;
    ASSERT_TRUE(r.findField("items")->references(p, out));
    EXPECT_EQ(out, (std::vector<Element*>{find("Root/Pic"), nullptr}));
    out.clear();
    ASSERT_TRUE(r.findField("picture")->references(p, out));
    // The member is an Image pointer, yet what comes back is the element that carries the Image.
    EXPECT_EQ(out, (std::vector<Element*>{find("Root/Pic")}));
    EXPECT_FALSE(r.findField("count")->references(p, out));
    EXPECT_FALSE(r.findField("mode")->references(p, out));
}

TEST_F(Layouts, ButtonActionsRunTheBoundOperationsOnAClick) {
    // Targets are resolved from the element that holds the button, so from Go ".." is Canvas and
    // "../Popup" is a sibling. The actions cover the argument kinds int, string, float, bool and
    // element, plus a call with no argument and one on the element itself.
    ASSERT_TRUE(loadLayout(R"({"elements": [
      {"name": "Canvas", "rect": {"anchor": "stretch", "size": [0, 0]},
       "components": [{"type": "Panel"}], "children": [
        {"name": "Popup", "children": [{"name": "Inside"}]},
        {"name": "Go", "rect": {"pos": [0, -300], "size": [300, 120]}, "components": [
          {"type": "Image"},
          {"type": "Button", "onClick": [
            {"target": "/Canvas", "call": "Panel.Select", "arg": 3},
            {"target": "..", "call": "Panel.Rename", "arg": "Mia"},
            {"target": "/Canvas", "call": "Panel.Scale", "arg": 1.5},
            {"target": "/Canvas", "call": "Panel.Toggle", "arg": true},
            {"target": "/Canvas", "call": "Panel.Pick", "arg": "/Canvas/Popup/Inside"},
            {"target": "/Canvas", "call": "Panel.Close"},
            {"target": "../Popup", "call": "Element.SetActive", "arg": false}]}]}]}]})"));
    Panel& p = panel("Canvas");
    // Checked before the click, since otherwise the inactive state seen afterwards could have been
    // there from the start.
    EXPECT_TRUE(get("Canvas/Popup").activeSelf());
    // Stops the test here if the button cannot be reached, so a layout problem is not mistaken for
    // actions that failed to run.
    ASSERT_TRUE(expectReachable("Canvas/Go"));
    click("Canvas/Go");
    EXPECT_EQ(p.calls, (std::vector<std::string>{"Select(3)", "Rename(Mia)", "Scale(15)", "Toggle(true)",
                                                 "Pick(Inside)", "Close"}));
    EXPECT_FALSE(get("Canvas/Popup").activeSelf());

    // The bound actions can be read back, as scenario targets do.
    const ActionList& actions = get("Canvas/Go").getComponent<Button>()->onClick();
    // With an argument given, calls() compares it as well, so 3 matches and 4 does not. Without
    // one, the component and operation names are enough.
    OperationArg three = 3, four = 4;
    EXPECT_TRUE(actions.calls("Panel", "Select", &three));
    EXPECT_FALSE(actions.calls("Panel", "Select", &four));
    EXPECT_TRUE(actions.calls("Element", "SetActive"));
}

// An entry merges over its prefab by key: components match by type, children by name, and what
// matches nothing is added. The index of a repeat is also visible inside a prefab used in that
// repeat, which is how Row's cells can use both i and j.
TEST_F(Layouts, PrefabsMergeOverridesAndRepeatsSubstituteTheIndex) {
    writeAsset("layouts/prefabs/ItemButton.json", R"({"name": "item", "rect": {"size": [200, 200], "pos": [0, 0]},
        "components": [{"type": "Image", "sprite": "ui/panel"}, {"type": "Button"}],
        "children": [{"name": "lock", "children": [{"name": "Text"}]}, {"name": "selector", "active": false}]})");
    writeAsset("layouts/prefabs/Row.json", R"({"name": "row", "children": [
        {"repeat": 3, "var": "j", "element": {"prefab": "ItemButton", "name": "cell_{i}_{j}"}}]})");
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Grid", "children": [
        {"repeat": 4, "element": {"prefab": "ItemButton", "name": "frock_{i+1}",
            "rect": {"pos": ["{i%2*250}", "{0-i/2*260}"]},
            "components": [{"type": "Image", "color": "#ff0000"}],
            "children": [{"name": "lock", "active": false}, {"name": "badge"}]}},
        {"repeat": 2, "from": 5, "element": {"prefab": "Row", "name": "row_{i}"}},
        {"name": "Extra", "components": [{"type": "Panel", "items": ["../frock_2/lock/Text", "../row_6/cell_6_2"],
                                           "count": 1}]}
      ]}]})"));
    Element& grid = get("Grid");
    // Four frocks, two rows and Extra. The repeats add their elements straight to Grid, with no
    // wrapper element around them.
    ASSERT_EQ(grid.childCount(), 7u);
    Element& third = get("Grid/frock_3");
    // frock_3 is made with i = 2: x is 2%2*250 = 0 and y is 0-2/2*260 = -260. For frock_2, i is 1,
    // so x is 250, and 1/2 drops its remainder to give y = 0.
    EXPECT_EQ(third.anchoredPosition(), (Vec2{0, -260}));
    EXPECT_EQ(get("Grid/frock_2").anchoredPosition(), (Vec2{250, 0}));
    EXPECT_EQ(third.sizeDelta(), (Vec2{200, 200})) << "rect keys the entry leaves out stay the prefab's";
    Image* image = third.getComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite().name(), "ui/panel") << "fields the entry leaves out stay the prefab's";
    EXPECT_FLOAT_EQ(image->color().g, 0);
    // The entry's Image was merged into the prefab's, so there are still just an Image and a
    // Button. A plain append would give three.
    EXPECT_EQ(third.components().size(), 2u);
    EXPECT_FALSE(get("Grid/frock_3/lock").activeSelf());
    EXPECT_NE(find("Grid/frock_3/lock/Text"), nullptr) << "merging keeps the prefab's grandchildren";
    // The prefab's lock and selector keep positions 0 and 1, and the unmatched badge goes after
    // them.
    EXPECT_EQ(third.child(2)->name(), "badge");
    // The second repeat has "from": 5 and runs twice, so i is 5 and then 6, while j counts from 0
    // to 2.
    EXPECT_NE(find("Grid/row_5/cell_5_0"), nullptr);
    EXPECT_NE(find("Grid/row_6/cell_6_2"), nullptr);
    Panel& extra = panel("Grid/Extra");
    EXPECT_EQ(extra.items, (std::vector<Element*>{find("Grid/frock_2/lock/Text"), find("Grid/row_6/cell_6_2")}));
}

// A repeat over a list makes one element per record, with the record's members and the index both
// usable in expressions. Here "var" renames the index to n.
TEST_F(Layouts, ARecordRepeatBindsEachRecordsMembers) {
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Board", "children": [
        {"repeat": [{"key": "Party", "price": 0, "open": true},
                    {"key": "Concert", "price": 400, "open": false},
                    {"key": "Wedding", "price": 600, "open": false}],
         "var": "n",
         "element": {"name": "{key}", "active": "{open}", "rect": {"pos": ["{n*300}", 0]},
             "components": [{"type": "Panel", "count": "{price}", "speed": "{price/100}",
                             "title": "{key} for {price} gems", "names": ["{key}", "card_{n+1}"]}]}}]}]})"));
    Element& board = get("Board");
    ASSERT_EQ(board.childCount(), 3u);
    EXPECT_EQ(board.child(0)->name(), "Party");
    EXPECT_EQ(board.child(2)->name(), "Wedding");
    EXPECT_TRUE(get("Board/Party").activeSelf());
    EXPECT_FALSE(get("Board/Concert").activeSelf()) << "a whole {member} keeps its JSON kind";
    // Wedding is the third record, so n is 2 and x is 2*300 = 600.
    EXPECT_EQ(get("Board/Wedding").anchoredPosition(), (Vec2{600, 0}));
    Panel& concert = panel("Board/Concert");
    // A string that is one whole expression yields a number, so it can fill an int or a float:
    // "{price}" gives 400 and "{price/100}" gives 4. With other text around it, as in the title,
    // the value is written into the string.
    EXPECT_EQ(concert.count, 400);
    EXPECT_FLOAT_EQ(concert.speed, 4);
    EXPECT_EQ(concert.title, "Concert for 400 gems");
    EXPECT_EQ(concert.names, (std::vector<std::string>{"Concert", "card_2"}));
}

// A parameter whose default is null must be given by the entry; the others fall back to their
// defaults. Values reach the whole prefab, its name and children included, which is why elements
// can be looked up as "badge_new" or "badge_sale".
TEST_F(Layouts, PrefabParametersFillTheirDefaultsAndWhatTheEntryGives) {
    writeAsset("layouts/prefabs/Badge.json", R"({"params": {"label": null, "width": 200, "lit": true},
        "name": "badge_{label}", "rect": {"size": ["{width}", 80]}, "active": "{lit}",
        "components": [{"type": "Panel", "title": "[{label}]", "count": "{width*2}"}],
        "children": [{"name": "Shine", "active": "{lit}"}]})");
    writeAsset("layouts/prefabs/WideBadge.json", R"({"params": {"word": null},
        "prefab": "Badge", "args": {"label": "{word}", "width": 500}})");
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Root", "children": [
        {"prefab": "Badge", "args": {"label": "new"}},
        {"prefab": "Badge", "args": {"label": "sale", "width": 120, "lit": false}, "rect": {"pos": [0, -100]}},
        {"repeat": [{"k": "a"}, {"k": "b"}], "element": {"prefab": "Badge", "args": {"label": "{k}{i}"}}},
        {"prefab": "WideBadge", "args": {"word": "gift"}}]}]})"));
    EXPECT_EQ(get("Root/badge_new").sizeDelta(), (Vec2{200, 80}));
    EXPECT_EQ(panel("Root/badge_new").title, "[new]");
    // width was not given, so its default of 200 is used and "{width*2}" makes 400.
    EXPECT_EQ(panel("Root/badge_new").count, 400);
    EXPECT_TRUE(get("Root/badge_new/Shine").activeSelf());
    Element& sale = get("Root/badge_sale");
    EXPECT_EQ(sale.sizeDelta(), (Vec2{120, 80}));
    EXPECT_EQ(sale.anchoredPosition(), (Vec2{0, -100})) << "the entry's own keys still merge over the prefab";
    EXPECT_FALSE(sale.activeSelf());
    EXPECT_FALSE(get("Root/badge_sale/Shine").activeSelf());
    // The argument "{k}{i}" is worked out in the repeat before the prefab sees it: the second
    // record gives k = "b" and i = 1, so the label is "b1".
    EXPECT_EQ(panel("Root/badge_b1").title, "[b1]");
    // WideBadge turns its own "word" into Badge's "label" and fixes the width at 500, so "gift"
    // travels through two levels of arguments.
    EXPECT_EQ(get("Root/badge_gift").sizeDelta(), (Vec2{500, 80})) << "a prefab made from another passes its own";
}

// Values are looked up from the nearest place outwards: the component's own fields, then its
// styles, then, for names the layout does not define, the shared file. Colour names work the same
// way, so the layout's own style can use the shared "pink".
TEST_F(Layouts, StylesAndNamedColoursAreSharedByTheElementsThatNameThem) {
    writeAsset("layouts/shared/styles.json", R"({"colors": {"pink": "#ff0080", "ink": [0, 0, 0.5]},
        "styles": {"label": {"title": "shared", "count": 3, "tint": "ink"}, "loud": {"speed": 9}}})");
    writeAsset("layouts/prefabs/Tag.json", R"({"name": "tag", "components": [{"type": "Panel", "style": "label"}]})");
    ASSERT_TRUE(loadLayout(R"({"colors": {"gold": "#ffd700"},
        "styles": {"label": {"title": "mine", "count": 5, "tint": "pink"}},
        "elements": [{"name": "Root", "children": [
            {"name": "a", "components": [{"type": "Panel", "style": "label"}]},
            {"name": "b", "components": [{"type": "Panel", "style": ["label", "loud"], "count": 8, "tint": "gold"}]},
            {"prefab": "Tag"}]}]})"));
    Panel& a = panel("Root/a");
    EXPECT_EQ(a.title, "mine") << "a layout's style replaces the shared one of that name";
    EXPECT_EQ(a.count, 5);
    EXPECT_FLOAT_EQ(a.tint.r, 1);
    EXPECT_NEAR(a.tint.b, 128 / 255.0f, 1e-6f);
    Panel& b = panel("Root/b");
    EXPECT_EQ(b.count, 8) << "the component's own fields win over its styles";
    // Only "loud" sets speed, and title comes from "label", so both styles in the list took
    // effect.
    EXPECT_FLOAT_EQ(b.speed, 9);
    EXPECT_EQ(b.title, "mine");
    // The layout's own "gold" is #ffd700, and d7 is 215.
    EXPECT_FLOAT_EQ(b.tint.g, 215 / 255.0f);
    EXPECT_EQ(panel("Root/tag").title, "mine") << "prefabs see the loading layout's styles";
    // Loads the same prefab from a layout that has no styles of its own. Getting the shared values
    // shows that the first layout's styles did not carry over into the next load.
    ASSERT_TRUE(loadLayout(R"({"elements": [{"prefab": "Tag"}]})", "Other"));
    EXPECT_EQ(panel("tag").title, "shared");
    EXPECT_FLOAT_EQ(panel("tag").tint.b, 0.5f);
}

TEST_F(Layouts, AnOptionalBindingMayBeLeftOutAndValuesKeepTheirDefaults) {
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Root", "components": [
        {"type": "Binder", "picture": "Pic", "rows": ["Pic", "."]}], "children": [
        {"name": "Pic", "components": [{"type": "Image"}]}]}]})"));
    Binder* b = get("Root").getComponent<Binder>();
    EXPECT_EQ(b->picture, get("Root/Pic").getComponent<Image>());
    // "." is the element that holds the component, and "Pic" without a slash is its child.
    EXPECT_EQ(b->rows, (std::vector<Element*>{find("Root/Pic"), find("Root")}));
    EXPECT_EQ(b->extra, nullptr);
    EXPECT_EQ(b->count, 4);
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Root", "components": [
        {"type": "Binder", "picture": "Pic", "rows": [], "extra": null}], "children": [
        {"name": "Pic", "components": [{"type": "Image"}]}]}]})"));
    // Looked up again, because b points to the component from the earlier load.
    EXPECT_EQ(get("Root").getComponent<Binder>()->extra, nullptr) << "an optional binding may be null";
}

// Every layout the game ships loads with every binding its controllers require.
TEST_F(Layouts, EveryShippedScreenLoads) {
    // The shipped layouts use the game's own components, which the fixture does not register.
    GameComponents::registerAll();
    // A separate manager reads the real asset folder, since the fixture's layouts come from the
    // files the tests write.
    SceneManager shipped(GLAMORA_ASSET_DIR_FOR_TESTS, nullptr, nullptr);
    // Without this check an empty list would skip the loop and the test would pass with nothing
    // loaded.
    ASSERT_FALSE(shipped.sceneNames().empty());
    for (const std::string& name : shipped.sceneNames()) {
        auto text = readFileText(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/layouts/" + name + ".json");
        // Stops before the text is dereferenced if the file could not be read.
        ASSERT_TRUE(text) << name;
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called after a successful load.
        EXPECT_TRUE(shipped.loader().load(*text, name + ".json")) << name << ": " << shipped.loader().errors().front();
    }
}

TEST_F(Layouts, TextsWithBracesThatAreNotIndexExpressionsStay) {
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Root", "children": [
        {"repeat": 1, "element": {"name": "n{i}", "components": [{"type": "Panel", "title": "{0} and {x} and {i*2+3}", "count": "{i+9}"}]}}]}]})"));
    Panel& p = panel("Root/n0");
    // With i = 0, "{i*2+3}" becomes 3. A bare number and an unknown name are left as written and
    // raise no error, so ordinary text may contain braces.
    EXPECT_EQ(p.title, "{0} and {x} and 3");
    EXPECT_EQ(p.count, 9);
}

// A prefab can also be created while a scene is open. It goes through the same order as a layout:
// its references are resolved and its fields set before awake(), and all this is done by the time
// instantiate() returns.
TEST_F(Layouts, RuntimePrefabInstancesWake) {
    writeAsset("layouts/prefabs/Gem.json",
               R"({"name": "gem", "components": [{"type": "Panel", "target": "Shine", "count": 2}],
        "children": [{"name": "Shine"}]})");
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Root"}]})"));
    Element* gem = scenes().loader().instantiate("Gem", get("Root"));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->parent(), find("Root"));
    EXPECT_TRUE(gem->getComponent<Panel>()->fieldsSetBeforeAwake);
    // "Shine" is resolved from the new element, so an instance finds its own child wherever it is
    // placed.
    EXPECT_EQ(gem->getComponent<Panel>()->target, find("Root/gem/Shine"));
    EXPECT_EQ(scenes().loader().instantiate("../Gem", get("Root")), nullptr) << "prefab names are plain names";
}

// One broken layout and the log line it must cause. The strings are literals, so the plain
// pointers stay valid for the whole run.
struct ErrorCase {
    // Becomes the end of the test's name, so it must be unique among the cases and use only
    // letters and digits.
    const char* name;
    const char* layout;
    const char* expected;  // a log line starts with this
};

// Adds a parameter to the existing fixture. WithParamInterface is used because Layouts already
// brings in the test base class.
class LayoutErrors : public Layouts, public ::testing::WithParamInterface<ErrorCase> {};

// A broken layout is refused whole at load: the open screen stays and the log names file and JSON path.
TEST_P(LayoutErrors, RefusedAtLoadWithFileAndPath) {
    // Names itself as its own prefab, so expanding it would go on without end. The PrefabCycle
    // case expects an error instead.
    writeAsset("layouts/prefabs/Loop.json", R"({"prefab": "Loop", "name": "again"})");
    // Gives picture but leaves out rows, so the one error it can cause is about rows.
    writeAsset("layouts/prefabs/Unbound.json",
               R"({"name": "u", "components": [{"type": "Binder", "picture": "Pic"}], "children": [
        {"name": "Pic", "components": [{"type": "Image"}]}]})");
    // "text" must be given while "size" defaults to 40, which allows cases for a missing, an
    // unknown and a wrongly typed argument.
    writeAsset("layouts/prefabs/Label.json", R"({"params": {"text": null, "size": 40}, "name": "label",
        "components": [{"type": "Panel", "title": "{text}", "count": "{size}"}]})");
    // Opens a good scene first, so there is something the failed load could disturb.
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Before", "components": [{"type": "Panel"}]}]})", "Base"));
    Panel* before = get("Before").getComponent<Panel>();
    // A raw pointer would stay non-null even after its panel was destroyed, so the test holds a
    // Handle, which can tell whether the panel still exists.
    Handle<Panel> handle(before);
    EXPECT_FALSE(loadLayout(GetParam().layout, "Broken"));
    EXPECT_EQ(scenes().activeSceneName(), "Base");
    EXPECT_TRUE(handle) << "the open screen is untouched";
    // Exactly one line must match, so an error that is not logged and one logged twice both fail.
    EXPECT_EQ(logCount(GetParam().expected), 1u) << "no log line starts with: " << GetParam().expected;
    EXPECT_EQ(logCount("SceneManager: scene \"Broken\" did not load"), 1u);
}

// Paths in the messages count from 0 and mark where content came from: "element{i=2}" is one pass
// of a repeat, "{prefab Label}" a spot inside a prefab, "/styles/big" the style itself and not its
// user. In InsideARepeat each element points to the next, so n0 and n1 find n1 and n2, and only i
// = 2 fails, looking for "../n3".
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutErrors,
    ::testing::Values(
        ErrorCase{"NotJson", R"({"elements": [)", "layouts/Broken.json: not valid JSON"},
        ErrorCase{"UnknownComponent", R"({"elements": [{"name": "a", "components": [{"type": "Nope"}]}]})",
                  "layouts/Broken.json: /elements/0/components/0/type: unknown component type \"Nope\""},
        ErrorCase{"UnknownField", R"({"elements": [{"name": "a", "components": [{"type": "Panel", "nope": 1}]}]})",
                  "layouts/Broken.json: /elements/0/components/0/nope: Panel has no field \"nope\""},
        ErrorCase{
            "MissingElement",
            R"({"elements": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Panel", "target": "/a/c"}]}]}]})",
            "layouts/Broken.json: /elements/0/children/0/components/0/target: no element \"/a/c\""},
        ErrorCase{
            "UnknownOperation",
            R"({"elements": [{"name": "a", "components": [{"type": "Panel"}, {"type": "Button", "onClick": [{"call": "Panel.Nope"}]}]}]})",
            "layouts/Broken.json: /elements/0/components/1/onClick/0/call: Panel has no operation \"Nope\""},
        ErrorCase{
            "WrongArgument",
            R"({"elements": [{"name": "a", "components": [{"type": "Panel"}, {"type": "Button", "onClick": [{"call": "Panel.Select", "arg": "x"}]}]}]})",
            "layouts/Broken.json: /elements/0/components/1/onClick/0/arg: Panel.Select takes an argument of kind int"},
        ErrorCase{
            "MissingArgument",
            R"({"elements": [{"name": "a", "components": [{"type": "Panel"}, {"type": "Button", "onClick": [{"call": "Panel.Toggle"}]}]}]})",
            "layouts/Broken.json: /elements/0/components/1/onClick/0: Panel.Toggle takes an argument of kind bool"},
        ErrorCase{
            "TargetWithoutTheComponent",
            R"({"elements": [{"name": "a", "components": [{"type": "Button", "onClick": [{"call": "Panel.Close"}]}]}]})",
            "layouts/Broken.json: /elements/0/components/0/onClick/0/call: element \"a\" has no Panel"},
        ErrorCase{"MissingPrefab", R"({"elements": [{"prefab": "Ghost", "name": "g"}]})",
                  "layouts/Broken.json: /elements/0/prefab: no prefab \"Ghost\""},
        ErrorCase{"PrefabCycle", R"({"elements": [{"prefab": "Loop"}]})", "layouts/Broken.json: /elements/0/prefab"},
        ErrorCase{"WrongValueKind",
                  R"({"elements": [{"name": "a", "components": [{"type": "Panel", "count": "three"}]}]})",
                  "layouts/Broken.json: /elements/0/components/0/count: expected an integer"},
        ErrorCase{"NoName", R"({"elements": [{"name": "a"}, {"active": true}]})",
                  "layouts/Broken.json: /elements/1: an element needs a \"name\" string"},
        ErrorCase{"ComponentMissingOnTheElement",
                  R"({"elements": [{"name": "a", "components": [{"type": "Panel", "picture": "/a"}]}]})",
                  "layouts/Broken.json: /elements/0/components/0/picture: element \"a\" has no Image"},
        ErrorCase{
            "InsideARepeat",
            R"({"elements": [{"name": "a", "children": [{"repeat": 3, "element": {"name": "n{i}", "components": [{"type": "Panel", "target": "../n{i+1}"}]}}]}]})",
            "layouts/Broken.json: /elements/0/children/0/element{i=2}/components/0/target: no element \"../n3\""},
        ErrorCase{"BadEnum", R"({"elements": [{"name": "a", "components": [{"type": "Panel", "mode": "Angry"}]}]})",
                  "layouts/Broken.json: /elements/0/components/0/mode: expected one of \"Calm\", \"Busy\""},
        ErrorCase{"UnknownElementKey", R"({"elements": [{"name": "a", "colour": 1}]})",
                  "layouts/Broken.json: /elements/0/colour: an element has no key \"colour\""},
        ErrorCase{"NotAnObject", R"([1, 2])", "layouts/Broken.json: /: a layout must be an object"},
        ErrorCase{
            "InsideARecordRepeat",
            R"({"elements": [{"name": "a", "children": [{"repeat": [{"k": "x"}, {"k": "y"}], "element": {"name": "{k}", "components": [{"type": "Panel", "count": "{k}"}]}}]}]})",
            "layouts/Broken.json: /elements/0/children/0/element{i=0}/components/0/count: expected an integer"},
        ErrorCase{"ARecordThatIsNotAnObject",
                  R"({"elements": [{"repeat": [{"k": 1}, 2], "element": {"name": "n{i}"}}]})",
                  "layouts/Broken.json: /elements/0/repeat/1: a record must be an object"},
        ErrorCase{"AMissingPrefabArgument", R"({"elements": [{"prefab": "Label", "args": {"size": 3}}]})",
                  "layouts/Broken.json: /elements/0/args: prefab Label needs the parameter \"text\""},
        ErrorCase{"AnUnknownPrefabArgument",
                  R"({"elements": [{"name": "a", "children": [{"prefab": "Label", "args": {"text": "x", "colour": 1}}]}]})",
                  "layouts/Broken.json: /elements/0/children/0/args/colour: prefab Label has no parameter \"colour\""},
        ErrorCase{"AWrongKindThroughAPrefabParameter",
                  R"({"elements": [{"prefab": "Label", "args": {"text": "x", "size": "big"}}]})",
                  "layouts/Broken.json: /elements/0{prefab Label}/components/0/count: expected an integer"},
        ErrorCase{"AnUnknownStyle",
                  R"({"elements": [{"name": "a", "components": [{"type": "Panel", "style": ["big", "nope"]}]}], "styles": {"big": {"count": 1}}})",
                  "layouts/Broken.json: /elements/0/components/0/style/1: no style \"nope\""},
        ErrorCase{"AWrongKindInAStyle",
                  R"({"styles": {"big": {"count": 1.5}}, "elements": [{"name": "a", "components": [{"type": "Panel", "style": "big"}]}]})",
                  "layouts/Broken.json: /styles/big/count: expected an integer"},
        ErrorCase{"ARequiredBindingLeftOut",
                  R"({"elements": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Binder", "rows": []}]}]}]})",
                  "layouts/Broken.json: /elements/0/children/0/components/0/picture: Binder.picture is required and not set"},
        ErrorCase{"ARequiredBindingSetToNull",
                  R"({"elements": [{"name": "a", "components": [{"type": "Binder", "picture": null, "rows": []}]}]})",
                  "layouts/Broken.json: /elements/0/components/0/picture: Binder.picture is required and may not be null"},
        ErrorCase{"ANullInARequiredList",
                  R"({"elements": [{"name": "a", "components": [{"type": "Image"}, {"type": "Binder", "picture": ".", "rows": [".", null]}]}]})",
                  "layouts/Broken.json: /elements/0/components/1/rows/1: Binder.rows is required and may not be null"},
        ErrorCase{"ARequiredBindingLeftOutInAPrefab", R"({"elements": [{"prefab": "Unbound"}]})",
                  "layouts/Broken.json: /elements/0{prefab Unbound}/components/0/rows: Binder.rows is required and not set"},
        ErrorCase{"AnUnknownColour",
                  R"({"colors": {"pink": "#ff0080"}, "elements": [{"name": "a", "components": [{"type": "Panel", "tint": "pinkish"}]}]})",
                  "layouts/Broken.json: /elements/0/components/0/tint: no colour named \"pinkish\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layouts, HostileLayoutsAreRefusedWithoutExhaustingTheMachine) {
    // The brackets balance, so only the depth of 5000 can be the reason for refusal. The loader
    // reports it like any other text it cannot parse.
    std::string deep = R"({"elements": [{"name": "a", "components": [{"type": "Panel", "names": )" +
                       std::string(5000, '[') + std::string(5000, ']') + "}]}]}";
    EXPECT_FALSE(loadLayout(deep, "Deep"));
    EXPECT_EQ(logCount("layouts/Deep.json: not valid JSON"), 1u);
    // 1000 x 1000 x 1000 copies would be a billion elements.
    std::string bomb = R"({"elements": [{"repeat": 1000, "element": {"repeat": 1000, "var": "j", "element":
        {"repeat": 1000, "var": "k", "element": {"name": "x"}}}}]})";
    EXPECT_FALSE(loadLayout(bomb, "Bomb"));
    // The place shows when the limit stops the work. With i = 0, the passes j = 0 to 49 make 50 x
    // 1000 = 50000 elements, and the next one, j = 50 and k = 0, is one too many. Changing the
    // limit moves this path.
    EXPECT_EQ(logCount("layouts/Bomb.json: /elements/0/element{i=0}/element{j=50}/element{k=0}: more than 50000"), 1u);
}

// Unlike a path to a missing element, an unknown sprite does not refuse the layout: the error is
// logged with its path, the load succeeds and the Image is left with an empty sprite.
TEST_F(Layouts, AMissingSpriteIsLoggedButTheLayoutLoads) {
    ASSERT_TRUE(
        loadLayout(R"({"elements": [{"name": "a", "components": [{"type": "Image", "sprite": "ui/nothing"}]}]})"));
    // The file is called Test.json because loadLayout was given no scene name here.
    EXPECT_EQ(logCount("layouts/Test.json: /elements/0/components/0/sprite: no sprite \"ui/nothing\""), 1u);
    EXPECT_FALSE(get("a").getComponent<Image>()->sprite());
}

}  // namespace
}  // namespace glamora
