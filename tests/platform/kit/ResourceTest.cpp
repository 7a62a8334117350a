/*
 * Loads windows, menus, parts and string lists from JSON written in the test itself, and checks
 * both what comes out and what the error messages say. addResource files a text under a resource
 * name, and a second call with the same name replaces the first, so one test can run several
 * contents through one resource. findClippedLabels then looks through a loaded window for labels
 * that have less room than their text needs; the tests that use it keep a WindowDriver alive while
 * their windows exist.
 */
#include "support/TestResources.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet::kit {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(ResourceTest, ABadResourceNamesItsFileAndTheFault) {
    // A part that includes itself is the shortest possible loop.
    test::addResource("Loop.part.json", R"({"include": "Loop"})");
    test::addResource("Twice.menu.json", R"({"items": [{"id": 1, "text": "A"}, {"id": 1, "text": "B"}]})");
    const std::pair<const char*, const char*> cases[] = {
        {"{\n\"column\": [,]}", "Bad.window.json: line 2"},
        {R"({"column": [{"feild": "A"}]})", "Bad.window.json: this is no kind of widget, in {\"feild\":\"A\"}"},
        {R"({"column": [{"field": "A", "maxLenght": 3}]})", "\"maxLenght\" means nothing here"},
        {R"({"column": [{"field": "A", "range": [1]}]})", "\"range\" must be a list of 2 numbers"},
        {R"({"column": [{"list": "A", "select": "many"}]})", "\"select\" must be one of single, multiple"},
        {R"({"column": [{"image": "A", "icon": "Nothing"}]})", "there is no icon Nothing.svg"},
        {R"({"column": [{"include": "Loop"}]})", "Loop.part.json: parts include one another"},
        {R"({"column": [{"include": "Gone"}]})", "Gone.part.json: there is no such resource"},
        {R"({"menu": "Twice"})", "Twice.menu.json: this ID is used twice"},
    };
    for (const auto& [content, fault] : cases) {
        test::addResource("Bad.window.json", content);
        EXPECT_THAT([] { (void)loadWindow("Bad"); }, ThrowsMessage<ResourceError>(HasSubstr(fault)));
    }
}

TEST(ResourceTest, StringListsLoadByNameInAnyCase) {
    test::addResource("GreekData.strings.json", R"(["~alpha", "β"])");
    EXPECT_THAT(loadStrings("greekdata"), ElementsAre(u"~alpha", u"β"));
    // Takes the place of the list above; a number is not accepted where a string belongs.
    test::addResource("GreekData.strings.json", "[1]");
    EXPECT_THROW((void)loadStrings("GreekData"), ResourceError);
}

// The long label on page One wraps and so is not reported. The clipped one is 30 wide and lies on
// page Two, which is not the page a notebook shows first.
TEST(ResourceTest, ClippedLabelsAreFoundOnEveryPage) {
    const test::WindowDriver ui;
    test::addResource("Tight.window.json", R"({"column": [{"notebook": "", "pages": [
        {"text": "One", "column": ["A long label that wraps, because it goes on for a good deal more than a line of the window would hold."]},
        {"text": "Two", "children": [{"label": "", "text": "Too long for its place", "rect": [0, 0, 30, 16]},
                                     {"label": "", "text": "Fits", "rect": [0, 20, 60, 16]}]}]}]})");
    EXPECT_THAT(findClippedLabels(*loadWindow("Tight")), ElementsAre("Too long for its place"));
}

// The clipped label is on page B of Inner, which itself is on page Two of Outer, so the search has
// to reach through both notebooks and afterwards put Outer back to page 0.
TEST(ResourceTest, ClippedLabelsAreFoundOnEveryPageOfANotebookInsideAnother) {
    const test::WindowDriver ui;
    test::addResource("Nested.window.json", R"({"column": [{"notebook": "Outer", "pages": [
        {"text": "One", "column": ["Fits"]},
        {"text": "Two", "column": [{"notebook": "Inner", "pages": [
            {"text": "A", "column": ["Fits too"]},
            {"text": "B", "children": [{"label": "", "text": "Too long for its place", "rect": [0, 0, 30, 16]}]}]}]}]}]})");
    const auto window = loadWindow("Nested");
    EXPECT_THAT(findClippedLabels(*window), ElementsAre("Too long for its place"));
    EXPECT_EQ(window->get<Notebook>("Outer").page(), 0) << "the pages shown before are shown again";
}

TEST(ResourceTest, AWrappedLabelLeavesRoomForWhatFollowsIt) {
    const test::WindowDriver ui;
    test::addResource("Notice.window.json", R"({"column": [
        {"label": "", "wrap": true, "text": "These testbanks have been moved, deleted or replaced, and will be taken off the list. To use one again, choose File > Add Testbank to Library."},
        {"field": "Files", "lines": 7, "chars": 50, "readOnly": true},
        {"buttons": [{"button": "Print", "text": "Print List"}, "~", "ok"]}]})");
    const auto window = loadWindow("Notice");
    EXPECT_THAT(findClippedLabels(*window), testing::IsEmpty());
    // Asks for less than the content needs, so the window stops at its minimum, where the wrapped
    // label has the least width to run in.
    window->resize({1, 1});
    EXPECT_THAT(findClippedLabels(*window), testing::IsEmpty()) << "at its smallest";
}

} // namespace
} // namespace quillet::kit
