#pragma once

#include "model/sets/MProblemSet.h"

namespace quillet {

class MQuizOptions;

enum class OrderMode : std::int16_t {
    ByLabel = 0,
    ByType = 1, ///< By the keys "QID".
    ByKeys = 2,
    UserDefined = 3,
};

/// 0 is a paper test too, except where a rule names `Paper` alone.
enum class TestType : std::int16_t { Unspecified = 0, Paper = 1, Web = 2, Delivery = 3 };

/// The bits of a web test's target platforms.
enum WebPlatform : std::int16_t {
    WebPlugIn = 1,
    WebBlackboardOld = 2,
    WebCT = 4,
    WebPracticeTest = 8,
    WebBlackboard = 16,
    WebQti = 32,
    WebTressal = 64,
};

/// What is printed after the questions.
struct AnswerKeyOptions {
    static constexpr std::int16_t kContinuous = 0, kWithTestAndAnswers = 2;

    bool answerKeyOn = false;
    bool answerSheetOn = false;
    std::int16_t placement = kContinuous;
    std::int16_t keyColumns = 1;
    std::int16_t sheetColumns = 1;
    std::int16_t keyPageNumber = 1; ///< Of the key's first page.

    bool operator==(const AnswerKeyOptions&) const = default;
};

/// A test: a flat list of `MExamNode`s under the root, each with its own copy of a question.
class MExam final : public MProblemSet {
public:
    static constexpr ClassID kClassID = ModelClass::Exam;

    MExam() = default;

    /// The name of the document's file; the title is that without its extension.
    MString getName() const override;
    MString getTitle() const override;
    MString getInfoField(int index) const override { return info_.get(index); }
    void setInfoField(int index, const MString& text) override { info_.set(index, text); }

    TestType getTestType() const { return testType_; }
    void setTestType(TestType type) { change(testType_, type); }
    /// `WebPlatform` bits.
    int getWebPlatform() const { return webPlatform_; }
    void setWebPlatform(int platforms) { change(webPlatform_, static_cast<std::int16_t>(platforms)); }
    int getFirstQuestionNumber() const { return firstQuestionNumber_; }
    void setFirstQuestionNumber(int number) { change(firstQuestionNumber_, static_cast<std::int16_t>(number)); }
    const AnswerKeyOptions& getAnswerKeyOptions() const { return answerKey_; }
    void setAnswerKeyOptions(const AnswerKeyOptions& options) { change(answerKey_, options); }
    /// One sort-key letter for each item that the key prints with a question.
    MString getAnswerKeyLetters() const { return answerKeyLetters_; }
    void setAnswerKeyLetters(const MString& letters) { answerKeyLetters_ = letters; }
    int getOption1501() const override { return workspaceFactor_; }
    void setOption1501(int factor) override { change(workspaceFactor_, static_cast<std::int16_t>(factor)); }
    std::int32_t nextSerialNumber() override;
    /// A test file is an archive already.
    int getTextPackingMode() const override { return 0; }
    /// Made on first use.
    MRefPtr<MQuizOptions> getQuizOptions() const;

    MString locationTextOf(const MNode& node) const override;
    MString labelOf(const MNode& node) const override;
    bool isTest() const override { return true; }
    int questionCount() const override;
    MRefPtr<MNode> newOutlineNode(const MNode* near = nullptr) override;

    OrderMode getOrderMode() const { return orderMode_; }
    void setOrderMode(OrderMode mode) { change(orderMode_, mode); }
    MString getSortKeys() const override { return sortKeys_; }
    void setSortKeys(const MString& keys) override { sortKeys_ = keys; }
    /// The keys that the order mode sorts by; empty when it uses none.
    MString getEffectiveSortKeys() const;
    QuestionTypeOrder getTypeRanks() const;
    void setQuestionTypeOrder(const QuestionTypeOrder& order) override;
    int getQuestionTypeOrder(DisplayType type, bool makeRoom = false) const override;
    /// Sorts by the order mode. Equal questions keep their order.
    void applyOrdering(Progress& progress = noProgress()) override;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;

    InfoFields info_{this};
    MPersistentString answerKeyLetters_{this}, sortKeys_{this}, firstSpare_{this}, secondSpare_{this};
    CDbIDRef spareReference_{this};
    AnswerKeyOptions answerKey_;
    std::array<std::int16_t, 6> typeRanks_{1, 5, 4, 3, 2, 6}; ///< By `DisplayType`.
    std::int16_t unusedRank_ = 7;
    std::int16_t firstQuestionNumber_ = 1;
    std::int16_t workspaceFactor_ = 0;
    std::int16_t webPlatform_ = 0;
    std::int32_t serialCounter_ = 0;
    OrderMode orderMode_ = OrderMode::UserDefined;
    TestType testType_ = TestType::Unspecified;
};

} // namespace quillet
