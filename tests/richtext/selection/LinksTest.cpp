/*
 * Checks how links over ranges of text follow edits, merge, answer clicks and get their numbers.
 * Each test sets up a small document, acts on it through the link, editing or tracking calls, and
 * reads the links back from linkSources, where they stand in order of position. That list ends in
 * an extra entry beyond the text, which is not a link.
 */
#include "richtext/selection/Links.h"

#include "richtext/document/Blocks.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Tracking.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "support/RtFixture.h"

namespace quillet {
namespace {

using Ranges = std::vector<RtRange>;

// Expects the closing entry even when no link is left, since back() and pop_back() need an
// element, then drops it so that callers compare real links alone.
Ranges rangesOf(const RtDocument& doc) {
    Ranges ranges;
    for (const RtLink& link : doc.linkSources) ranges.push_back({link.begin, link.end});
    EXPECT_EQ(ranges.back().begin, doc.textSize + kRtSentinelGap);
    ranges.pop_back();
    return ranges;
}

/// Counts the removals in the document's user value.
std::int32_t countRemovals(RtDocument& doc, const RtLink& link, RtLinkVerb verb, RtModifiers) {
    if (verb == RtLinkVerb::Removed) ++doc.userValue;
    // What the callback returns on Release comes back out of rtTrackClick, which is how the click
    // below yields 9.
    return verb == RtLinkVerb::Release ? link.id : 0;
}

using LinksTest = test::RtFixture;

TEST_F(LinksTest, ALinkFollowsTheEditsAroundIt) {
    // A positive change inserts one character at that offset; a negative one deletes that many
    // from it. Inserting at the link's start, 3, pushes it to {4, 8}, but at its end, 7, leaves it
    // alone. Deleting 1 to 5 cuts its first two characters and moves the rest to {1, 3}.
    const struct {
        RtOffset at;
        std::int32_t change;
        Ranges after;
    } cases[] = {{3, 1, {{4, 8}}},  {5, 1, {{3, 8}}},  {7, 1, {{3, 7}}},  {0, -2, {{1, 5}}}, {1, -4, {{1, 3}}},
                 {4, -2, {{3, 5}}}, {5, -4, {{3, 5}}}, {7, -2, {{3, 7}}}, {3, -4, {}},       {0, -10, {}}};
    for (const auto& [at, change, after] : cases) {
        const RtDocumentPtr doc = makeDocument(u"0123456789");
        rtNewLink(*doc, {.range = RtRange{3, 7}, .proc = countRemovals});
        if (change > 0)
            rtInsertText(*doc, u"x", at);
        else
            rtDeleteText(*doc, RtRange{at, at - change});
        EXPECT_EQ(rangesOf(*doc), after) << at << ' ' << change;
        // Only losing all its text removes a link, and the callback hears of that once.
        EXPECT_EQ(doc->userValue, after.empty() ? 1 : 0);
    }
}

TEST_F(LinksTest, ANewLinkAbsorbsThoseItTouchesAndAChangedOneKeepsItsText) {
    const RtDocumentPtr doc = makeDocument(u"0123456789");
    for (const RtRange range : {RtRange{9, 10}, {0, 2}, {5, 7}})
        rtNewLink(*doc, {.range = range, .proc = countRemovals});
    // The range touches {0, 2} at its edge and overlaps {5, 7}, so the three become {0, 7} and two
    // removals are counted. The link at 9 lies apart and stays.
    rtNewLink(*doc, {.range = RtRange{2, 6}, .text = u"Figure", .id = 4});
    EXPECT_EQ(rangesOf(*doc), (Ranges{{0, 7}, {9, 10}}));
    EXPECT_EQ(doc->userValue, 2);

    // Offset 3 lies in {0, 7}, whose seven characters give way to three, so the link at 9 moves
    // back by 4 to 5.
    rtChangeLink(*doc, 3, {.textToInsert = u"new"});
    EXPECT_EQ(rtGetText(*doc), u"new789");
    EXPECT_EQ(rangesOf(*doc), (Ranges{{0, 3}, {5, 6}}));
    EXPECT_EQ(rtFindLink(*doc, RtLinkList::Sources, {.name = u"FIGURE", .ignoreCase = true}).value().id, 4);
    EXPECT_FALSE(rtFindLink(*doc, RtLinkList::Sources, {.name = u"FIGURE"}));
    // A link's end is not part of it: offset 3 finds nothing until the last argument lets the
    // search go on to the next link.
    EXPECT_FALSE(rtGetLinkInfo(*doc, 3));
    EXPECT_EQ(rtGetLinkInfo(*doc, 3, 0, true).value().begin, 5);
}

TEST_F(LinksTest, AClickActivatesTheLinkUnderItAlone) {
    const RtDocumentPtr doc = makeDocument(u"0123456789");
    rtNewLink(*doc, {.range = RtRange{0, 2}});
    rtNewLink(*doc, {.range = RtRange{5, 7}, .id = 9});
    const RtLink& first = doc->linkSources[0];
    const RtLink& second = doc->linkSources[1];
    EXPECT_EQ(first.normalStyle, second.normalStyle) << "the default sheets are made once";

    rtSetLinkState(*doc, 0, RtLinkState::Visited);
    rtTrackClick(*doc, {58, 5}, RtTrackPhase::Press);
    EXPECT_EQ(first.currentStyle, first.normalStyle);
    EXPECT_EQ(second.currentStyle, second.activeStyle);

    // The links were made without a callback, so one is set before the release that has to call
    // it.
    rtSetLinkProcs(*doc, countRemovals, nullptr);
    EXPECT_EQ(rtTrackClick(*doc, {58, 5}, RtTrackPhase::Release), 9);
    // The result is the offset where the link begins, neither its index, 1, nor its number, 9.
    EXPECT_EQ(rtLinkAtPoint(*doc, RtLinkList::Sources, {69, 5}), 5);
    EXPECT_FALSE(rtLinkAtPoint(*doc, RtLinkList::Sources, {49, 5}));
}

TEST_F(LinksTest, ANewNumberIsFreeInTheSubdocumentsToo) {
    const RtDocumentPtr doc = makeDocument(u"0123");
    rtNewLink(*doc, {.range = RtRange{0, 1}, .id = 1});
    rtInsertSubref(*doc, rtNewSubref(), 4, true, {u"xy"});
    // The subdocument just inserted is still the current one, so this range lies in its "xy" and
    // does not absorb the link outside.
    rtNewLink(*doc, {.range = RtRange{0, 1}, .id = 3});
    rtLeaveAllSubrefs(*doc);
    // One above the highest number in use, 3 in the subdocument; the unused 2 is not handed out.
    EXPECT_EQ(rtNewLinkID(*doc, RtLinkList::Sources), 4);
}

} // namespace
} // namespace quillet
