#pragma once

#include "richtext/format/Run.h"

/// Telling styles and paragraph formats what happens to them and to their text.
namespace quillet {

struct RtParInfo;
struct RtStyleInfo;

/// Calls `textCopied` for every run in the range of `target` whose style watches its text.
void rtNotifyTextCopied(RtDocument* source, RtDocument& target, RtRecordVerb verb, RtRange range);
/// Calls `textDeleted` likewise.
void rtNotifyTextDeleted(RtDocument& doc, RtRecordVerb verb, RtRange range);
/// Calls `activate` for every run in the range whose style watches activation.
void rtNotifyActivation(RtDocument& doc, RtRange range);

/// Calls `removed` for every record that is in use.
void rtCallRecordProcs(RtDocument* doc, RtRecordVerb verb, RtArray<RtStyleInfo>& styles,
                       RtArray<RtParInfo>& paragraphs);

} // namespace quillet
