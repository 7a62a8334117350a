#pragma once

#include "delivery/stored/StoredFiles.h"
#include "model/question/QuestionType.h"
#include "util/MString.h"

#include <optional>
#include <set>

/// The questions that publishing asks before a test goes to the records.
namespace quillet {

/// How reports group a published test's results.
enum class DescriptorKind : int { None = 0, Topic = 1, Skill = 2, Objective = 3, User1 = 4, User2 = 5 };

/// The prompt of the no-descriptor dialog, or a prompt in its place; true for OK.
bool runNoDescriptorDialog(const MString& prompt = {});

/// Offers the descriptors given, the first of them chosen; `None` when cancelled.
DescriptorKind runSelectDescriptorDialog(const std::set<Descriptor>& used);

struct FormsChoice {
    TestDeliveryOptions options;
    MString name; ///< As typed: at most 27 characters, so that a version's name fits a stored file's.
    MString note;
};

/// The options of a publication, its name and a note; nothing when cancelled. With `severalForms` false the number
/// of versions stays 1.
std::optional<FormsChoice> runFormsDialog(const MString& fileName, const MString& proposedName, bool severalForms);

} // namespace quillet
