#pragma once

namespace quillet {

/// Question > Answer Rules: the lines on which a multiple-part question is answered.
void registerAnswerRulesCommand();

} // namespace quillet
