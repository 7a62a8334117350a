#pragma once

#include "util/MString.h"

namespace quillet {

/// A key text is a row of segments, each begun by one of these units. The option text comes last.
enum class AnswerSegment : char16_t { Literal = 0x0C, Expression = 0x05, Numeric = 0x0E, Options = 0x0F };

/// Why a response and a key could not be compared.
enum class AnswerError { None, Unknown, IllegalComma, Syntax, TooManyVariables, UndefinedValue, NotNumeric };

struct AnswerCheck {
    bool matches = false;
    AnswerError error = AnswerError::None; ///< None for a match, and for a response that is simply wrong.

    explicit operator bool() const { return matches; }
};

/// Literal segments are compared as text; the others by their value for every set of test values.
AnswerCheck checkAnswer(const MString& response, const MString& key);

/// Empty for `None`.
MString answerErrorMessage(AnswerError error);

/// Also makes every minus sign a hyphen.
MString normalizeAnswerText(MString text, bool removeBlanks, bool lowerCase);

} // namespace quillet
