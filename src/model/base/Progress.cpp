/*
 * Holds the current progress in one pointer that each scope swaps on entry and puts back on exit,
 * so scopes have to end in the reverse order of their start.
 */
#include "model/base/Progress.h"

#include <utility>

namespace quillet {
namespace {

Progress* innermost = nullptr;

} // namespace

Progress& noProgress() {
    static Progress silent;
    return silent;
}

Progress& currentProgress() {
    return innermost ? *innermost : noProgress();
}

ProgressScope::ProgressScope(Progress& progress) : outer_(std::exchange(innermost, &progress)) {}

ProgressScope::~ProgressScope() {
    innermost = outer_;
}

} // namespace quillet
