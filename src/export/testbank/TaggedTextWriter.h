#pragma once

/// The writer of tagged text, the line format that the tagged-text reader takes back: each question a run of
/// dot-command lines (".TYPE", ".QUE", ".ANS", ".A" ...), each followed by its content, and ".END". In RTF every line
/// is a paragraph of its own and texts keep their formatting; in plain text they are plain.
namespace quillet {

/// Makes it the writer of the tagged export format; called once at start-up.
void registerTaggedTextWriter();

} // namespace quillet
