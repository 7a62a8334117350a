#pragma once

#include "model/outline/MNode.h"
#include "model/question/QuestionType.h"
#include "shell/CCommand.h"

namespace quillet {

class MBook;
class VBookWin;

/// Which descriptor Insert Descriptor fills in.
enum class InsertedDescriptor { Topic = 0, Objective = 1, Skill = 2 };

/// The testbank's value of that descriptor whose text is `text`, case counting; a new one when there is none.
[[nodiscard]] MString findOrAddDescriptorValue(MBook& book, const MString& text, Descriptor descriptor);

/// Gives every question at or below the nodes, in outline order, the name of the section that holds it as the
/// descriptor, optionally after the section's outline number in brackets. Equally named sections share one value.
void insertDescriptors(MBook& book, const NodeList& nodes, InsertedDescriptor kind, bool withNumber);

/// Insert Descriptor: asks which descriptor, then fills it in for the window's selection. Not an undo step.
class CInsertDescriptor final : public CCommand {
public:
    explicit CInsertDescriptor(VBookWin& window) : CCommand("Insert Descriptor"), window_(window) {}

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 30720; }

    VBookWin& window_;
    InsertedDescriptor kind_ = InsertedDescriptor::Topic;
    bool withNumber_ = false;
};

void registerInsertDescriptorCommand();

} // namespace quillet
