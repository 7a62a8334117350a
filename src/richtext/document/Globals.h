#pragma once

#include "richtext/document/DocumentProcs.h"
#include "richtext/document/Types.h"
#include "richtext/drawing/DeviceRecord.h"
#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/StyleInfo.h"
#include "richtext/layout/MeasuredText.h"

#include <memory>

namespace quillet {

enum class RtDocumentEvent : std::int16_t { Created = 1, Disposing = 2 };

/// The part of the globals that a program may copy out, change and copy back.
struct RtEngineSettings {
    RtOffset maxBlockLength = 16384;
    /// The narrowest page area, and the narrowest line beside an exclusion.
    std::int32_t minAreaWidth = 16;
    std::int32_t defaultTabSpacing = 24;
    /// A bullet's width; bulleted paragraphs indent by 5 more.
    std::int32_t bulletIndent = 6;

    char16_t paragraphEndChar = 0x000D;
    char16_t lineBreakChar = 0x000A;
    char16_t tabChar = 0x0009;
    char16_t optionalHyphenChar = 0x001F;
    char16_t pageBreakChar = 0x000C;
    /// Typed in a table, it moves to the next cell.
    char16_t areaBreakChar = 0x000E;

    char16_t backspaceChar = 0x0008;
    char16_t leftArrowChar = 0x001C;
    char16_t rightArrowChar = 0x001D;
    char16_t upArrowChar = 0x001E;
    char16_t downArrowChar = 0x001F;
    char16_t forwardDeleteChar = 0x007F;
    char16_t escapeChar = 0x001B;
    char16_t nullChar = 0;

    char16_t hyphenChar = u'-';
    char16_t periodChar = u'.';
    char16_t apostropheChar = u'\'';
    char16_t quoteChar = u'"';
    char16_t openSingleQuote = 0x2018;
    char16_t closeSingleQuote = 0x2019;
    char16_t openDoubleQuote = 0x201C;
    char16_t closeDoubleQuote = 0x201D;
    char16_t bulletChar = 0x2022;

    // What invisible characters are shown as.
    char16_t paragraphEndMark = 0x00B6;
    char16_t lineBreakMark = 0x00B6;
    char16_t tabMark = 0x2192;
    char16_t endOfTextMark = 0x0020;
    char16_t pageBreakMark = 0x00AD;
    char16_t areaBreakMark = 0x00AD;
    char16_t spaceMark = 0x00B7;

    RtColor backColor = gfx::kWhite;
    /// The background that counts as "none".
    RtColor transparentColor = gfx::kWhite;
    RtColor shadingColor{0xC0, 0xC0, 0xC0};

    bool useOffscreen = true;
    /// An insertion lays its whole style run out again, for scripts whose letters depend on their neighbours.
    bool relayoutWholeRun = false;
    /// The direction in which the desktop writes: 1 for left to right, -1 for right to left.
    std::int32_t systemDirection = 1;

    RtFontInfo defaultFont;
    RtStyleInfo defaultStyle;
    RtParInfo defaultParagraph;

    // Copied into new documents and records; later changes do not reach existing ones.
    RtDocumentProcs procs;
    RtStyleProcs styleProcs;
    RtParProcs parProcs;
    void (*documentHook)(RtDocument&, RtDocumentEvent) = nullptr;
    /// Called once the procedure defaults are in place.
    void (*defaultsHook)(RtGlobals&) = nullptr;
};

/// What every document of the process shares. It lives from the engine's first start to its last stop.
struct RtGlobals : RtEngineSettings {
    RtMeasureCache measureCache;
    RtDevice defaultDevice;
    /// The device of the drawing pass that is running.
    RtDevice* currentDevice = nullptr;
    /// The modifier keys of the event being handled.
    RtModifiers modifiers = 0;
    /// The documents whose text can be read again from their source file.
    RtArray<RtDocument*> openDocuments;
    /// The copy of `procs` that the documents made since they last changed share.
    std::shared_ptr<RtDocumentProcs> procsOfNewDocuments;
};

/// The one global record. `rtInitEngineGlobals` must have filled it before a document is made.
[[nodiscard]] RtGlobals& rtGetGlobals();

/// Resets the record and fills in the default procedures, font, style and paragraph format.
void rtInitEngineGlobals(RtGlobals& globals);
/// Stores the default procedures, then calls the defaults hook.
void rtSetGlobalProcs(RtGlobals& globals);
/// What a document made now starts with.
[[nodiscard]] RtDocumentProcsRef rtProcsForNewDocument(RtGlobals& globals);
/// Frees all that the record holds.
void rtDisposeEngineGlobals(RtGlobals& globals);

/// Ten points on white.
void rtInitDefaultStyle(const RtGlobals& globals, RtStyleInfo& style);
void rtInitDefaultParFormat(const RtGlobals& globals, RtParInfo& paragraph);

} // namespace quillet
