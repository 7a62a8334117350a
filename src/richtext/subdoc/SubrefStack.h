#pragma once

#include "richtext/document/Types.h"
#include "util/ShortArray.h"

#include <optional>

/// The engine edits, measures and draws a sub-document with the code it uses for a whole document: entering one makes
/// its text the document's. References to blocks, runs and lines stay good while their text moves in and out.
namespace quillet {

struct RtSubref;
struct RtSubrefItem;
struct RtTextState;

/// Makes the current item of `subref`, which must not be entered already, the document's text.
void rtEnterSubref(RtDocument& doc, RtSubref& subref);
/// Returns to the text that was current before. Answers the sub-document left; null at the root.
RtSubref* rtLeaveSubref(RtDocument& doc) noexcept;
void rtLeaveAllSubrefs(RtDocument& doc) noexcept;

/// Entered sub-documents, outermost first. Saved and restored around every measure, so held without the heap as deep
/// as texts usually nest.
using RtSubrefChain = ShortArray<RtSubref*, 4>;

/// The sub-documents entered now; with `leave` they are then left.
RtSubrefChain rtSaveSubrefState(RtDocument& doc, bool leave = true);
/// Leaves what is entered and enters `chain`.
void rtRestoreSubrefState(RtDocument& doc, const RtSubrefChain& chain);

/// Makes `subref` (null: the root text) current and active from wherever the document stands, selects `range` in it
/// and redraws. Answers what was entered before.
RtSubrefChain rtEnterSubrefChain(RtDocument& doc, RtSubref* subref, std::optional<RtRange> range = {},
                                 RtDrawMode drawMode = RtDrawMode::None);
void rtSelectInSubref(RtDocument& doc, RtSubref* subref, RtOffset begin, RtOffset end);

/// Enters the innermost sub-document under `point` that can hold the insertion point, or the root text, and redraws
/// the frames. True when that made another one active.
bool rtActivateSubrefAt(RtDocument& doc, RtPoint point);

/// The text of the current item of `subref` (null: the root text), whether entered, enclosing or at rest.
[[nodiscard]] RtTextState& rtTextOf(RtDocument& doc, RtSubref* subref);
/// The same for any item.
[[nodiscard]] RtTextState& rtTextOf(RtDocument& doc, RtSubref& subref, RtSubrefItem& item);

/// Stays in a sub-document of the current text while it lives.
class RtSubrefScope {
public:
    RtSubrefScope(RtDocument& doc, RtSubref& subref) : doc_(doc) { rtEnterSubref(doc, subref); }
    ~RtSubrefScope() { rtLeaveSubref(doc_); }
    RtSubrefScope(const RtSubrefScope&) = delete;
    RtSubrefScope& operator=(const RtSubrefScope&) = delete;

private:
    RtDocument& doc_;
};

/// Goes to the root text, or to any other, and on every way out returns to what was entered before. Nothing that was
/// entered may be deleted meanwhile.
class RtTextScope {
public:
    explicit RtTextScope(RtDocument& doc, RtSubref* subref = nullptr);
    ~RtTextScope() { rtRestoreSubrefState(doc_, saved_); }
    RtTextScope(const RtTextScope&) = delete;
    RtTextScope& operator=(const RtTextScope&) = delete;

private:
    RtDocument& doc_;
    RtSubrefChain saved_;
};

} // namespace quillet
