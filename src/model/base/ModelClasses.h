/*
 * Fixes the numbers by which stored classes, and the values of questions and outline nodes, are
 * known to the rest of the program. Class numbers and tags are separate sets: ModelClass says what
 * an object is, while QuestionTag and NodeTag say which of its values is meant. The constants are
 * only names for numbers, and nothing here stops two of them from having the same one.
 */
#pragma once

#include "objectstore/DbTypes.h"

namespace quillet {

/// The IDs under which files record the program's persistent classes.
struct ModelClass {
    // Because files record these numbers, a class has to keep the one it has; with another,
    // objects in existing files would be taken for a different class or for none. The numbers are
    // not consecutive: 23, 25, 41 and 43 have no name here, so a new class needs a number checked
    // against the whole list rather than one counted from its place.
    static constexpr ClassID Book = 21;
    static constexpr ClassID Node = 22;
    static constexpr ClassID Question = 24;
    static constexpr ClassID FormattedText = 26;
    static constexpr ClassID Answer = 27;
    static constexpr ClassID Adornment = 28;
    static constexpr ClassID Exam = 29;
    static constexpr ClassID ProblemSet = 30;
    static constexpr ClassID SectionNode = 31;
    static constexpr ClassID BookNode = 32;
    static constexpr ClassID ExamNode = 33;
    static constexpr ClassID RichText = 34;
    static constexpr ClassID StyleRunStructure = 35;
    static constexpr ClassID ResourceManager = 36;
    static constexpr ClassID Resource = 37;
    static constexpr ClassID StringResource = 38;
    static constexpr ClassID GraphicResource = 39;
    static constexpr ClassID InstructionResource = 40;
    static constexpr ClassID LevelFormat = 42;
    static constexpr ClassID CalcVariant = 44;
    static constexpr ClassID FunctionPlotResource = 45;
    static constexpr ClassID Preference = 46;
    static constexpr ClassID NoteResource = 47;
    static constexpr ClassID FormattedTextResource = 48;
    static constexpr ClassID OutlineResource = 49;
    static constexpr ClassID QuizOptions = 50;
    static constexpr ClassID LumenpraxisOptions = 51;
    static constexpr ClassID DescriptorList = 52;
    static constexpr ClassID QuestionNode = 53;
    static constexpr ClassID QuestionNodeFilter = 54;
    static constexpr ClassID SearchOptions = 55;
    static constexpr ClassID PickingList = 56;
    static constexpr ClassID PickingNode = 57;
    static constexpr ClassID KeywordIndex = 58;
    static constexpr ClassID KeywordEntry = 59;
    static constexpr ClassID ResourceNode = 60;
    static constexpr ClassID AnswerNode = 61;
    static constexpr ClassID Library = 62;
    static constexpr ClassID LibraryNode = 63;
    static constexpr ClassID RemoteNode = 64;
};

/// Names the values of a question, for indexes and searches, and the kinds of text that are shown with one.
struct QuestionTag {
    // The lowest question tag, and the lower bound of contains. A tag with a smaller number would
    // not be recognised as a question's.
    static constexpr DbTag Difficulty = 0x24000000;
    static constexpr DbTag Type = 0x24000003;
    static constexpr DbTag Topic = 0x24000004;
    static constexpr DbTag Skill = 0x24000005;
    static constexpr DbTag Objective = 0x24000006;
    static constexpr DbTag User1 = 0x24000007;
    static constexpr DbTag User2 = 0x24000008;
    static constexpr DbTag Instruction = 0x24000009;
    static constexpr DbTag Body = 0x2400000A;
    static constexpr DbTag Answer = 0x2400000B;
    static constexpr DbTag Feedback = 0x2400000C; ///< A question's explanation, or the feedback of one answer.
    static constexpr DbTag CorrectMark = 0x2400000D;
    static constexpr DbTag CreationDate = 0x2400000E;
    static constexpr DbTag ModificationDate = 0x2400000F;
    static constexpr DbTag LastUsedDate = 0x24000010;
    static constexpr DbTag VariantCount = 0x24000013;
    static constexpr DbTag TypeHeading = 0x24000014;
    static constexpr DbTag Note = 0x24000015;
    static constexpr DbTag Comment = 0x24000016;
    static constexpr DbTag EvaluatedMark = 0x24000017;
    static constexpr DbTag PinnedMark = 0x24000018;
    static constexpr DbTag AnswerSpace = 0x24000019;
    static constexpr DbTag SecondAnswer = 0x2400001A; ///< The foil or the pronunciation.
    // The highest question tag, and the upper bound of contains. A tag added behind it has to take
    // its place there, or contains refuses it.
    static constexpr DbTag HasVariableFields = 0x2400001B;

    // Tests the range, not the list, so numbers in the gaps pass too: 0x24000001 gives true
    // although no constant has it. The tags of NodeTag all lie below the range, so they give
    // false.
    static constexpr bool contains(DbTag tag) { return tag >= Difficulty && tag <= HasVariableFields; }
};

/// Names the values of outline nodes and testbanks.
struct NodeTag {
    static constexpr DbTag Name = 0x21000001;
    static constexpr DbTag Abbreviation = 0x21000002;
    static constexpr DbTag ChildCount = 0x21000004;
    // The node tags fall into two ranges, one from 0x21000001 and one from here, so a single pair
    // of bounds around them would also take in the numbers between.
    static constexpr DbTag IDLabel = 0x22000000;
    static constexpr DbTag DisplayValue = 0x22000001; ///< Also the kind of a text that shows a node's label.
    static constexpr DbTag ParentID = 0x22000002;
};

} // namespace quillet
