#pragma once

#include "model/prefs/Pref.h"
#include "util/MRefPtr.h"
#include "util/MString.h"

#include <optional>

/// Where in the default test its settings lie. A setting that is not one of them reads as nothing, and is not written.
namespace quillet {

class MExam;
class MFormattedText;
class MProblemSet;
enum class StyleRole;

/// Gives a new, empty test the built-in texts and styles and the numbers that are in memory.
void fillDefaultExam(MExam& exam);
/// Gives a new test all that the user has chosen for new tests, and a new testbank the part of it that it has too.
void applyTestPreferences(MExam& exam);
void applyPreferredHeadingsAndStyles(MProblemSet& problemSet);

std::int32_t getExamNumber(const MExam& exam, Pref preference);
void setExamNumber(MExam& exam, Pref preference, std::int32_t value);
MString getExamString(const MExam& exam, Pref preference);
void setExamString(MExam& exam, Pref preference, const MString& value);

bool isHeaderOrFooter(Pref preference);
/// Of a header or footer; made when the test lacks it.
MRefPtr<MFormattedText> getExamText(MExam& exam, Pref preference);
/// Puts `name` where the built-in first-page header says "Exam", when the test still has that header as it was built
/// in; a header that the teacher wrote is left alone. True when it did.
bool nameFirstPageHeading(MExam& exam, const MString& name);

std::optional<StyleRole> styleRoleOf(Pref preference);

} // namespace quillet
