#pragma once

#include "model/resources/NameList.h"
#include "model/words/WordSource.h"

namespace quillet {

class MFormattedTextResource;

/// A source over the questions of a list of nodes; a node without a question is passed over.
class QuestionWordSource : public WordSource {
public:
    explicit QuestionWordSource(NodeList nodes) : WordSource(std::move(nodes)) {}

protected:
    virtual Texts textsOfQuestion(MQuestion& question, Purpose purpose) = 0;
    /// A text that is edited in place; a replacement sets the question's modification date.
    static Text inPlace(MQuestion& question, MRefPtr<MFormattedText> text);

private:
    Texts textsOf(MNode& node, Purpose purpose) final;
};

class QuestionTextWords final : public QuestionWordSource {
public:
    using QuestionWordSource::QuestionWordSource;
    MString getStatusText() const override { return u"Checking questions..."; }

private:
    Texts textsOfQuestion(MQuestion& question, Purpose) override;
};

/// Each question's answers, from the last to the first.
class AnswerTextWords final : public QuestionWordSource {
public:
    using QuestionWordSource::QuestionWordSource;
    MString getStatusText() const override { return u"Checking answers..."; }

private:
    Texts textsOfQuestion(MQuestion& question, Purpose) override;
};

/// Each question's explanation, then its answers' feedback from the last to the first. A search leaves out essay,
/// matching and vocabulary questions.
class ExplanationTextWords final : public QuestionWordSource {
public:
    using QuestionWordSource::QuestionWordSource;
    MString getStatusText() const override { return u"Checking explanations..."; }

private:
    Texts textsOfQuestion(MQuestion& question, Purpose purpose) override;
};

class CommentTextWords final : public QuestionWordSource {
public:
    using QuestionWordSource::QuestionWordSource;
    MString getStatusText() const override { return u"Checking comments..."; }

private:
    Texts textsOfQuestion(MQuestion& question, Purpose) override;
};

/// A source over texts that questions share. Each is walked once, with the first question that uses it.
class SharedTextWordSource : public QuestionWordSource {
public:
    using QuestionWordSource::QuestionWordSource;

private:
    virtual MRefPtr<MFormattedTextResource> resourceOf(const MQuestion& question,
                                                       const MResourceManager& resources) = 0;
    Texts textsOfQuestion(MQuestion& question, Purpose) final;

    NameList visited_;
};

class InstructionTextWords final : public SharedTextWordSource {
public:
    using SharedTextWordSource::SharedTextWordSource;
    MString getStatusText() const override { return u"Checking instructions..."; }

private:
    MRefPtr<MFormattedTextResource> resourceOf(const MQuestion& question, const MResourceManager& resources) override;
};

class NoteTextWords final : public SharedTextWordSource {
public:
    using SharedTextWordSource::SharedTextWordSource;
    MString getStatusText() const override { return u"Checking notes..."; }

private:
    MRefPtr<MFormattedTextResource> resourceOf(const MQuestion& question, const MResourceManager& resources) override;
};

/// Each question's topic, objective, two user fields and skill. A replacement changes the value for every question
/// that has it.
class QuestionFieldWords final : public QuestionWordSource {
public:
    using QuestionWordSource::QuestionWordSource;
    MString getStatusText() const override { return u"Checking descriptors..."; }

private:
    Texts textsOfQuestion(MQuestion& question, Purpose) override;
};

/// The text that generates each question's variables. A replacement reaches the variables at once.
class VariableTextWords final : public QuestionWordSource {
public:
    using QuestionWordSource::QuestionWordSource;
    MString getStatusText() const override { return u"Checking variables..."; }

private:
    Texts textsOfQuestion(MQuestion& question, Purpose) override;
};

/// The titles of chapters and sections. A replacement saves the document.
class NodeNameWords final : public WordSource {
public:
    /// The sections among and under these nodes, in outline order.
    explicit NodeNameWords(const NodeList& nodes);
    /// Just this node.
    explicit NodeNameWords(MNode& node) : WordSource(NodeList{&node}) {}
    MString getStatusText() const override { return u"Checking titles..."; }

private:
    Texts textsOf(MNode& node, Purpose) override;
};

/// Names its pass, but walks no text.
class HeaderFooterWords final : public WordSource {
public:
    HeaderFooterWords() : WordSource({}) {}
    MString getStatusText() const override { return u"Checking headers and footers..."; }

private:
    Texts textsOf(MNode&, Purpose) override { return {}; }
};

} // namespace quillet
