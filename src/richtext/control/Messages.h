#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"

#include <any>
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>

/// Every operation of a control by its number.
///
/// Code that knows what it wants calls the typed function instead: `RtMsg::SetFontName` is `rtmsg::setFontName`
/// (`messages/`), and a comment names the function where it is called otherwise. The numbered form takes the same
/// arguments, as `Dispatch.cpp` lists them: the "draw" flag or a small number as the word, and the rest as the long.
/// Numbers 48 and 52, which make and destroy a control, are `RtWindowControl`'s constructor and destructor.
namespace quillet {

class RtMedium;
class RtWindowControl;

enum class RtMsg : std::uint16_t {
    // messages/Input.h and messages/Editing.h
    TypeCharacter = 32,
    TypeUnit = 33,
    Clear = 36,
    Cut = 38,
    Copy = 40,
    GetText = 56,            ///< `rtGetText`
    ScrollHorizontally = 64, ///< `rtmsg::scroll`, like the next.
    ScrollVertically = 68,
    GetStyleBitsOnly = 60, ///< `rtmsg::styleBits`
    EditingKey = 72,
    AccentKey = 74,
    LoseFocus = 76,
    DoubleClick = 80,
    Click = 84,
    MouseUp = 88,
    MouseMoved = 96,
    Paste = 104,
    TakeFocus = 108,
    SetText = 120,
    UndoKey = 124,      ///< `rtmsg::undo`
    TypeRepeated = 265, ///< `rtmsg::typeCharacter`

    // messages/State.h. What has no function there is a field of `RtControl`.
    GetGlobals = 5120, ///< `rtGetGlobals`, like the next.
    SetGlobals = 5121,
    GetOptions = 5123,
    SetOptions = 5124,
    GetNotifyFlags = 5125,
    SetNotifyFlags = 5126,
    SetSettings = 5127,
    GetSettings = 5128,
    GetDocument = 5129,
    PurgeMemory = 5130, ///< `rtPurgeMemory`
    HitTest = 5131,
    SetAttachedData = 5132,
    GetAttachedData = 5133,
    GetHeight = 5134,         ///< `rtGetDocHeight`
    GetTextSize = 5135,       ///< `rtGetTextSize`
    GetScrollPosition = 5136, ///< `RtDocument::scrollPosition`
    SetCaret = 5137,          ///< `rtSetSelection`
    PointToOffset = 5138,     ///< `rtPointToOffset`
    Display = 5139,
    GetChangeCount = 5140, ///< `rtGetChangeCount`
    SetChangeCount = 5141, ///< `rtSetChangeCount`
    ShareStyles = 5142,    ///< `rtBorrowRecords`
    RefreshView = 5143,
    SetPort = 5144,            ///< `RtWindowControl::setPort`
    SaveSubrefState = 5145,    ///< `rtSaveSubrefState`
    RestoreSubrefState = 5146, ///< `rtRestoreSubrefState`
    LayOutToEnd = 5148,
    GetModifiers = 5150, ///< `RtGlobals::modifiers`
    TakesClicks = 5151,  ///< `rtNotify`
    LinkClicked = 5152,
    TextChanged = 5153,
    SetOwner = 5154,
    Owner = 5155,
    SetReferenceHeight = 5156,
    GetStyleFlags = 5157,
    SetStyleFlags = 5158,

    // messages/Styles.h
    SetStyle = 9728,
    SetFontName = 9729,
    FontFamily = 9730, ///< `rtmsg::fontName`
    FontName = 9731,
    SetStyleBits = 9732,
    StyleBits = 9733,
    SetPointSize = 9734,
    PointSize = 9735,
    SetTextColor = 9736,
    TextColor = 9737,
    SetBackColor = 9738,
    BackColor = 9739,
    SetShift = 9740,
    Shift = 9741,
    SetCharExtra = 9742,
    CharExtra = 9743,
    SetSpacingValue = 9744,
    SpacingValue = 9745,
    DefineBlankStyleSheet = 9747, ///< `rtmsg::defineStyleSheet` or, with a number, `rtmsg::changeStyleSheet`
    ApplyStyleSheet = 9748,       ///< `rtApplyStyleSheet`
    DefineStyleSheet = 9749,
    AddNamedStyle = 9750,
    NamedStyle = 9751,
    SelectedNamedStyle = 9752, ///< `rtFindNamedStyle`
    CountNamedStyles = 9753,   ///< This and the next four: `format/NamedStyles.h`.
    ApplyNamedStyle = 9754,
    FindNamedStyle = 9755,
    RenameNamedStyle = 9756,
    DeleteNamedStyle = 9757,

    // messages/Paragraphs.h; `rtGetParInfo` and `rtGetTabs` for reading.
    SetIndent = 10240,
    GetIndent = 10241,
    SetJustification = 10242,
    GetJustification = 10243,
    SetLineSpacing = 10244,
    GetLineSpacing = 10245,
    GetSpaceBefore = 10246,
    SetSpaceBefore = 10247,
    GetSpaceAfter = 10248,
    SetSpaceAfter = 10249,
    SetTab = 10250,
    CountTabs = 10251,
    GetTabs = 10252,
    GetTabUniformity = 10253,
    SetKeepTogether = 10254,
    GetKeepTogether = 10255,

    // messages/Editing.h
    GetSelection = 11264, ///< `rtGetSelection`
    SetSelection = 11265, ///< `rtSetSelection`
    InsertText = 11266,
    GetTextRange = 11267,    ///< `rtGetText`
    GetFilteredText = 11268, ///< `rtCopyText`
    PrepareUndo = 11269,     ///< For the verb `None`, `rtmsg::clearUndo`.
    Undo = 11270,
    Redo = 11271,
    UndoVerb = 11272,
    CanUndo = 11273,
    CanRedo = 11274,
    SelectAll = 11275,
    HasSelection = 11276, ///< `rtGetSelectCount`
    CanPaste = 11277,
    EnableUndo = 11278,
    MoveCaret = 11279,
    SelectionRegion = 11280,
    CountLines = 11281, ///< This and the next five: `layout/query/Numbering.h`.
    LineNumber = 11282,
    LineStart = 11283,
    CountParagraphs = 11284,
    ParagraphNumber = 11285,
    ParagraphStart = 11286,
    CharRect = 11287,      ///< `rtGetCharRect`
    FindWord = 11288,      ///< `rtFindWord`
    FindParagraph = 11289, ///< `rtGetParagraphRange`
    CopyRange = 11290,
    PasteDocument = 11291,
    PasteDocumentText = 11292,
    PasteDocumentInStyle = 11293,
    DisposeDocument = 11294, ///< `rtDisposeDocument`
    CaretForward = 11295,
    CaretBack = 11296,

    // messages/Files.h
    SaveToFile = 11776,
    SaveAsBacking = 11777,
    SaveNarrowText = 11778,
    SaveUnicodeText = 11779,
    ReadFromFile = 11780,
    ReadAsBacking = 11781,
    InsertTextFile = 11782,
    RegisterCustomKey = 11783,
    WriteCustomRecord = 11784,
    TestFileSignature = 11785,
    SaveToMemory = 11791,
    ReadFromMemory = 11792,
    TestMemorySignature = 11793,
    RefitControl = 11794,

    // messages/Objects.h
    InsertObject = 12288,
    ApplyObject = 12289,
    CountObjects = 12290, ///< `rtCountEmbedRefs`
    NthObject = 12291,
    SetNthObject = 12292,
    GetObjectBounds = 12293, ///< `rtGetEmbedBounds`
    SetObjectSize = 12294,   ///< `rtSetEmbedSize`
    ObjectAtPoint = 12295,   ///< `rtEmbedRefAtPoint`
    FindObject = 12296,      ///< `rtFindEmbedRef`
    DeleteObject = 12297,
    SelectedObject = 12298,
    UpdateObject = 12299,
    AddHotSpot = 12300,
    GetHotSpots = 12301, ///< `RtDocument::customData`, like the next.
    SetHotSpots = 12302,
    EnableHotSpots = 12303, ///< `RtControl::hotSpotsOn`

    // messages/Subdocuments.h
    InsertSubref = 12544,
    SubrefLineHeight = 12545,
    SetSubrefText = 12546, ///< `rtSetSubrefText`
    GetSubrefText = 12547, ///< `rtGetSubrefText`
    BeginWalk = 12548,     ///< `rtmsg::SubrefWalk`, like the next two.
    NextStep = 12549,
    EndWalk = 12550,
    EnterSubref = 12551, ///< This and the next three: `subdoc/SubrefStack.h`.
    LeaveSubref = 12552,
    EnterSubrefChain = 12553,
    RestoreSubrefChain = 12554,
    ChildSubrefs = 12555,
    NthSubref = 12556,
    CurrentSubref = 12557, ///< With a word, `rtmsg::subrefAtCaret`.
    UpdateSubref = 12558,

    // messages/Display.h; what is read is a field of the control or the document.
    SetDocumentColor = 12800,
    GetDocumentColor = 12801,
    SetViewBorderPen = 12802,
    GetViewBorderPen = 12803,
    SetPageBorderPen = 12804,
    GetPageBorderPen = 12805,
    SetSeparatorPen = 12806,
    GetSeparatorPen = 12807,
    SetColumns = 12808,
    GetColumns = 12809,
    SetScale = 12810,
    GetScale = 12811,
    SetMargins = 12812,
    GetMargins = 12813,
    HideHiddenText = 12814,
    HidesHiddenText = 12815,
    ShowInvisibles = 12816,
    ShowsInvisibles = 12817,
    InsertBreak = 12818,
    PageOfOffset = 12819,
    PageAtPoint = 12820,
    PageBounds = 12821,
    SetResolution = 12822,
    GetResolution = 12823,
    SetLineMinimums = 12824,
    GetLineMinimums = 12825,

    // messages/Areas.h
    SetPageRect = 13312,
    GetPageRect = 13313, ///< `RtControl::pageRect`
    SetViewRect = 13314,
    GetViewRect = 13315, ///< `rtGetAreaBounds`
    SetPageArea = 13316,
    AddPagePart = 13317,
    CountPageParts = 13318,
    PagePart = 13319,
    RemovePagePart = 13320,
    SetPagePart = 13321,
    PagePartAtPoint = 13322, ///< `rtPagePartAtPoint`
    ReleasePageArea = 13323,
    AddExclusion = 13324,
    CountExclusions = 13325, ///< Those without a function of their own: `layout/areas/Exclusions.h`.
    GetExclusion = 13326,
    RemoveExclusion = 13327,
    SetExclusion = 13328,
    ClearExclusions = 13329,
    ExclusionAtPoint = 13330,
    SetExclusionValue = 13331,
    GetExclusionValue = 13332,
    ExchangeExclusions = 13333,
    SetPageMargins = 13334,
};

/// The long argument of a message: a number, a point, or the address of a record to read or to fill. It remembers
/// the record's type, so a message that is sent the wrong one throws instead of misreading it.
class RtLong {
public:
    RtLong() = default;
    template <class Number>
    requires std::integral<Number> || std::is_enum_v<Number> RtLong(Number number)
        : number_(static_cast<std::intptr_t>(number)) {}
    /// The vertical coordinate goes in the high, the horizontal one in the low 16 bits.
    RtLong(RtPoint point) : number_(point.y * 0x10000 | (point.x & 0xFFFF)) {}
    template <class Record>
    RtLong(Record* record) : record_(record) {}

    [[nodiscard]] std::int32_t number() const { return static_cast<std::int32_t>(number_); }
    [[nodiscard]] std::int16_t high() const { return static_cast<std::int16_t>(number_ >> 16); }
    [[nodiscard]] std::int16_t low() const { return static_cast<std::int16_t>(number_); }
    [[nodiscard]] RtPoint point() const { return {low(), high()}; }

    /// Null when the message was sent no address.
    template <class Record>
    [[nodiscard]] Record* address() const {
        if (!record_.has_value()) return nullptr;
        if (const auto* record = std::any_cast<Record*>(&record_)) return *record;
        return std::any_cast<std::remove_const_t<Record>*>(record_);
    }

private:
    std::intptr_t number_ = 0;
    std::any record_;
};

/// The long of the messages that are given a range (none: the selection) and have more than a number to answer.
template <class Result>
struct RtRangeRequest {
    RtOptionalRange range{};
    Result result{};
};

/// The long of the messages that are given an offset or a number and have more than a number to answer.
template <class Result>
struct RtIndexRequest {
    std::int32_t index = 0;
    Result result{};
};

/// The long of the file messages. Those of memory take the position as the word and an `RtBytes` as the long.
/// A failed save answers -1, and a failed read its error code made negative.
struct RtFileRequest {
    std::shared_ptr<RtMedium> medium;
    std::int32_t position = 0;
    /// Of a custom record.
    std::int32_t element = 0;
    ByteSpan data{};
};

/// Answers 0 for a number that means nothing and for a document without a control.
std::intptr_t rtSendMessage(RtDocument& doc, RtMsg message, std::int32_t word = 0, const RtLong& argument = {});

/// The same, except that the two focus messages move the focus.
std::intptr_t rtControlProc(RtWindowControl& window, RtMsg message, std::int32_t word = 0, const RtLong& argument = {});

} // namespace quillet
