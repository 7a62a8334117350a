#pragma once

#include <functional>

namespace quillet {

class MBook;
class MNode;

/// Asks how a study guide is to be presented, stores the answers and has its index built. False, with nothing changed,
/// when the user cancels or the guide does not suit preset quizzes.
bool askStudyGuideOptions(MBook& guide);

/// Whether the vocabulary questions at or under `node` all stand in sections with "Vocabulary" in their names. The user
/// is told of the first one that does not.
bool checkPresetQuizVocabulary(const MNode& node);

/// Who builds a study guide's index, once its options are stored. Until one is set, none is built.
void setStudyGuideIndexBuilder(std::function<void(MBook&)> builder);

} // namespace quillet
