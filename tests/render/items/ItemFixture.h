/*
 * Sets up an exam with its options cleared, and helpers that build the item of a node, measure it,
 * draw it and hand back the texts and areas. The helpers build a new item at each call, so a
 * change to the node or the options shows in the next call.
 */
#pragma once

#include "platform/gfx/ImagePort.h"
#include "render/context/DocumentContexts.h"
#include "render/devices/ScreenDevice.h"
#include "render/devices/TextSinks.h"
#include "render/items/AbstractItem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {

/// A test without headings or optional parts, and ways to see what its items draw.
class ItemFixture : public ModelFixture {
protected:
    // Measuring and drawing must share this width, since the height of wrapped text depends on it.
    static constexpr int kWidth = 540;

    struct Drawn {
        MString text;
        gfx::Rect area;
    };

    // The members are complete before this body runs. Assigning a whole DisplayOptions also puts
    // the options not named here back to their defaults.
    ItemFixture() {
        exam.exam->setOptionLetters("");
        exam.exam->setAnswerKeyLetters("");
        exam.exam->setOption1501(1);
        changeOptions([](DisplayOptions& options) { options = {.questionTypeHeaderMode = false}; });
    }

    template <class Change>
    void changeOptions(Change change) {
        // This is a copy, so the change takes effect with the set call below.
        DisplayOptions options = exam.exam->getDisplayOptions();
        change(options);
        exam.exam->setDisplayOptions(options);
    }

    int heightOf(MNode& node, ItemFlags flags = DisplayCode::Printed) {
        ScreenDevice measuring;
        return createQuestionItem(node, context, flags)->measureHeight(kWidth, measuring);
    }

    void draw(MNode& node, OutputDevice& device, ItemFlags flags = DisplayCode::Printed) {
        createQuestionItem(node, context, flags)->draw(device);
    }

    /// In reading order, with single blanks for all white space.
    std::string textOf(MNode& node, ItemFlags flags = DisplayCode::Printed) {
        PlainTextSink sink{gfx::Rect{0, 0, kWidth, heightOf(node, flags)}};
        draw(node, sink, flags);
        MString text = sink.getCollectedText();
        text.replace("\n", " ");
        // One pass over a long run can leave two blanks side by side, so it repeats until replace
        // finds none.
        while (text.replace("  ", " ") > 0) {
        }
        return text.trimmed().toUtf8();
    }

    /// Every text with the area that it was drawn into.
    std::vector<Drawn> drawnTexts(MNode& node, ItemFlags flags = DisplayCode::Printed) {
        PlainTextSink sink{gfx::Rect{0, 0, kWidth, heightOf(node, flags)}};
        draw(node, sink, flags);
        std::vector<const OutputDevice*> areas;
        sink.collectDescendants(areas);
        std::vector<Drawn> drawn;
        for (const OutputDevice* area : areas)
            if (const MString& text = static_cast<const PlainTextSink*>(area)->getText(); !text.isEmpty())
                drawn.push_back({text, area->getArea()});
        return drawn;
    }

    // The whole text must match, and the first match wins. Without one the test is marked as
    // failed but runs on with an empty area.
    gfx::Rect areaOf(const MString& text, MNode& node, ItemFlags flags = DisplayCode::Printed) {
        for (const Drawn& each : drawnTexts(node, flags))
            if (each.text == text) return each.area;
        ADD_FAILURE() << text << " was not drawn";
        return {};
    }

    // Must stay before context, which is initialized from it.
    TestExam exam{pathOf("Quiz.tst")};
    ExamDisplayContext context{*exam.exam};
};

} // namespace quillet::test
