#pragma once

#include "model/search/SearchCriteria.h"

#include <functional>

namespace quillet {

class MProblemSet;

/// The question nodes of the set's outline that meet the criteria; none when no criterion is in use. Keywords are
/// found in testbanks only, whose index is built first when it is out of date.
NodeIDSet searchQuestions(const MProblemSet& problemSet, const SearchCriteria& criteria);

/// The nodes that a keyword expression selects, given those that each of its words, in lower case, selects.
NodeIDSet evaluateKeywordExpression(const MString& expression, const std::function<NodeIDSet(const MString&)>& lookup);

} // namespace quillet
