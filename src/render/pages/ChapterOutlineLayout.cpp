/*
 * Prints the outlines of a range of chapters, each chapter starting on a new page. It replaces the
 * page building of BookLayout, so the node list and the waiting queues there play no part, but it
 * still builds on that class's preparePage for numbers, headers and footers. The chapter being
 * laid out is kept as state, because pages open while text flows and preparePage reads from it
 * what to name at the top.
 */
#include "render/pages/ChapterOutlineLayout.h"

#include "model/outline/MNode.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "render/context/ItemDisplayContext.h"
#include "render/elements/SimpleElements.h"
#include "render/elements/TextElements.h"
#include "render/pages/LayoutHost.h"
#include "util/RomanNumeral.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kRuleHeight = 8;

} // namespace

ChapterOutlineLayout::ChapterOutlineLayout(LayoutHost& host, int firstChapter, int lastChapter)
    : BookLayout(host), firstChapter_(firstChapter), lastChapter_(lastChapter) {}

void ChapterOutlineLayout::buildPages(Progress& progress) {
    MProblemSet& book = getHost().getProblemSet();
    const auto top = book.getTopNode();
    const int count = top ? top->getChildCount() : 0;
    // Positions may come in either order and beyond the end: 7 and 3 with five chapters give 3 to
    // 5. The upper bound of at least 1 keeps clamp valid for an empty testbank, where the loop
    // below then takes nothing.
    const int first = std::clamp(std::min(firstChapter_, lastChapter_), 1, std::max(count, 1));
    const int last = std::clamp(std::max(firstChapter_, lastChapter_), 1, std::max(count, 1));
    std::vector<std::pair<MRefPtr<MNode>, MRefArray<MOutlineResource>>> chapters;
    int steps = 0;
    for (int position = first; position <= last && position <= count; ++position) {
        const auto chapter = top->getChild(position);
        if (!chapter) continue;
        // Entries are collected for all chapters up front, so that the number of steps is known
        // before the first page.
        auto entries = book.getResourceManager()->iterateOutlineEntries(chapter->getID());
        steps += entries.count();
        chapters.emplace_back(chapter, std::move(entries));
    }
    progress.setStatusText("Paginating...");
    progress.setStepCount(steps);

    const ItemDisplayContext& context = getDisplayContext();
    for (const auto& [chapter, entries] : chapters) {
        // Both chapter values change before anything flows, since the page that opens next shows
        // them.
        chapterShown_ = chapter->getIndexInParent();
        setCurrentChapter(chapter->getChapterNumber());
        if (chapter != chapters.front().first) closePage();
        if (chapter == chapters.front().first) {
            flow(std::make_unique<MarkupTextElement>(book.getName(), context.getLevelStyle(*chapter, 0)));
            flow(std::make_unique<RuleElement>(kRuleHeight));
        }
        flow(std::make_unique<MarkupTextElement>(MString::concat(chapter->getChapterText(), "  ", chapter->getName()),
                                                 context.getLevelStyle(*chapter, 1)));
        flow(std::make_unique<RuleElement>(kRuleHeight));
        for (int index = 0; index < entries.count() && !progress.isCancelled(); ++index) {
            const auto& entry = entries[index];
            flow(std::make_unique<MarkupTextElement>(
                MString::concat(romanNumeral(index + 1), ". ", entry->getDescription()),
                context.getLevelStyle(*chapter, 2)));
            flow(std::make_unique<RuleElement>(kRuleHeight / 2));
            flow(std::make_unique<TextElement>(entry->getText()));
            flow(std::make_unique<RuleElement>(kRuleHeight));
            progress.step();
        }
    }
}

void ChapterOutlineLayout::preparePage(PrintPage& page) {
    BookLayout::preparePage(page);
    if (chapterShown_ == 0) return;
    // The host's problem set must be an MBook here; for another kind the cast throws
    // std::bad_cast.
    const auto& book = dynamic_cast<const MBook&>(getHost().getProblemSet());
    auto header =
        std::make_unique<MarkupTextElement>(resolveChapterField(book, chapterShown_, "Chapter-Title"),
                                            getDisplayContext().getLabelStyle(*book.getTopNode()), TextAlign::Right);
    page.placeOnPage(std::move(header));
}

MString resolveChapterField(const MBook& book, int chapterIndex, const MString& fieldName) {
    if (!fieldName.equals("Chapter-Title", Case::Ignore)) return "Unknown Field";
    const auto top = book.getTopNode();
    const auto chapter = top ? top->getChild(chapterIndex) : nullptr;
    if (!chapter) return {};
    MString name = chapter->getName();
    // Tabs vanish without leaving a space, so words parted only by a tab are joined.
    name.replace("\t", "");
    // One pass can leave doubles behind: four spaces become two, then one, and the loop ends when
    // nothing was replaced.
    while (name.replace("  ", " ") > 0) {
    }
    return name;
}

} // namespace quillet
