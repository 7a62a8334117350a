#pragma once

#include "translate/ExportContext.h"
#include "util/files/LineFile.h"

namespace quillet {

enum class ExportFormat : std::int32_t {
    Tagged = 1,
    Blackboard = 3,
    Untagged = 4,
    WebCT = 5,
    Vrs = 6,
    Html = 7,
    WebCTVista = 8,
    Tressal = 9,
};

enum class BlackboardKind : std::int32_t {
    Pool = 1,
    Assessment = 2,
    RtfLayout = 3, ///< For an RTF file: what stands side by side on the page stays so.
};

/// The form in which the texts of questions are written; `Markup` is the program's own question markup.
enum class ExportTextKind : std::int32_t { Plain = 1, Rtf = 2, Html = 4, Markup = 8, MathML = 16 };

/// What one output file holds.
enum class ExportUnit : std::int32_t { Chapter = 1, Section = 2, Question = 3, Outline = 4 };

enum class ExportEncoding : std::int32_t { EightBit = 1, Utf8 = 2 };

/// The options of an export: its dialogs fill them in and its writers read them.
struct ExportSettings {
    ExportFormat format = ExportFormat::Tagged;
    int variant = 0; ///< The version or flavour of the format.
    BlackboardKind blackboardKind = BlackboardKind::Assessment;
    ExportTextKind textKind = ExportTextKind::Html;
    ExportUnit exportUnit = ExportUnit::Chapter;
    ExportEncoding encoding = ExportEncoding::EightBit;
    LineEnding lineEnds = LineEnding::Cr;

    TextFormat graphicsFormat = TextFormat::Jpeg;
    bool partialPath = true;      ///< References to pictures name their folder too.
    bool originalNames = false;   ///< Picture files are named after their graphics.
    bool screenResolution = true; ///< A pixel to the point.

    bool scrambleMultipleAnswer = false;
    bool shuffleMultipleAnswer = false;
    bool shuffleMultipleChoice = false;
    bool numberPerFile = false; ///< Numbers run through a file instead of restarting in each section.

    MString baseName; ///< Of the output, in lower case.
    MString imagesFolder = "test_images";
    bool preview = false; ///< Each question begins with its label.
    bool questionChecks = false;
    MString fieldLetters; ///< The `PartCode`s of what is exported with a question.
    MString explanationLetters = "E";
    int threshold = 0; ///< The longest short answer that is still exported as one that can be marked.

    MString poolTitle, poolDescription, category;
    bool partsLevel = true;
    bool htmlOption = false; ///< See `ExportOptions::nameEveryFont`.
    ExportCharMode charMode = ExportCharMode::Pictures;
    bool noSpecialCharAlert = false; ///< Symbols that HTML holds as they are go without an alert.
};

} // namespace quillet
