#pragma once

#include "export/document/RtfHeader.h"
#include "render/items/AbstractItem.h"
#include "util/files/LineFile.h"

#include <functional>
#include <memory>

namespace quillet {

class MatchingGroupBlock;
class PlainTextSink;
class PrintElement;
class VPrintableDocument;

/// A file for a word processor, made of whatever can draw itself on a page. It is put together in memory.
class QuestionDocument {
public:
    virtual ~QuestionDocument() = default;

    /// Hears of what will not come out right, while the item is being added.
    std::function<void(const MString& note)> onNote;

    /// The item for the node with these `DisplayCode` bits.
    void addQuestion(MNode& node, const ItemDisplayContext& context, ItemFlags code);
    /// The questions as one block with lettered choices, as wide as `page`, whose display context it has. Answers the
    /// letter of each question's match, or what a key says of a question without one.
    std::vector<MString> addMatchingGroup(const MRefArray<MNode>& nodes, PrintElement& page);
    /// The line of a key for a question of such a group.
    void addMatchingKey(MNode& node, const ItemDisplayContext& context, const MString& letter);
    /// A line of text by itself, such as the heading of a key.
    void addLine(const MString& text, const MFont& style);

    /// A format without pages leaves the next two out.
    virtual bool hasPages() const { return false; }
    virtual void addPageHeader(const MRefPtr<MFormattedText>&) {}
    virtual void addPageBreak() {}
    /// Sets what follows apart, as a key is from its questions.
    virtual void beginPart() = 0;
    /// Ends a question, with empty lines for the workspace that it asks for.
    void addWorkspace(const MNode& node);

    /// Replaces the file, or tells the user that it could not and leaves the old one. Call it once.
    bool save(const MString& path);

protected:
    explicit QuestionDocument(LineEnding ending) : file_({}, ending) {}

    virtual std::unique_ptr<PlainTextSink> makeSink() = 0;
    /// `count` may be 0; one question is still set off from the next.
    virtual void addSpace(int count) = 0;
    /// Ends a line of text by itself, where the format does not take the end of a line of the file for one.
    virtual void endLine() {}
    /// Completes the lines, just before they are written.
    virtual void finish() {}

    void addDrawing(const std::function<void(OutputDevice&)>& draw);

    LineFile file_;
};

/// UTF-8, with equations as linear mathematics.
class TextDocument final : public QuestionDocument {
public:
    explicit TextDocument(LineEnding ending);

    void beginPart() override { addSpace(2); }

private:
    void addSpace(int count) override;
    std::unique_ptr<PlainTextSink> makeSink() override;
};

class RtfDocument final : public QuestionDocument {
public:
    /// `paper` must outlive it. See `RtfWriter` for the layout mode.
    RtfDocument(const VPrintableDocument& paper, bool layoutMode, LineEnding ending);

    bool hasPages() const override { return true; }
    void addPageHeader(const MRefPtr<MFormattedText>& text) override;
    void addPageBreak() override;
    void beginPart() override { addPageBreak(); }

private:
    std::unique_ptr<PlainTextSink> makeSink() override;
    void addSpace(int count) override;
    void endLine() override;
    void finish() override;

    const VPrintableDocument& paper_;
    bool layoutMode_;
    RtfHeader header_;
};

} // namespace quillet
