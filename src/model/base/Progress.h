#pragma once

#include "util/MString.h"

namespace quillet {

/// Where long work reports how far it has come. This base ignores everything; the progress window overrides it.
class Progress {
public:
    virtual ~Progress() = default;

    /// Starts counting from 0 and comes into view.
    virtual void setStepCount(int /*steps*/) {}
    virtual void step() {}
    /// Shows that work goes on, without counting a step.
    virtual void tick() {}
    virtual void setStatusText(const MString& /*text*/) {}
    /// Steps out of sight until the next step, for a message or a question about what was done.
    virtual void pause() {}
    /// Whether the user has asked to stop.
    virtual bool isCancelled() { return false; }
};

/// The innermost `ProgressScope`'s, or one that ignores everything.
Progress& currentProgress();

/// Makes `progress` the current one while it lives. Scopes nest.
class ProgressScope {
public:
    explicit ProgressScope(Progress& progress);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    Progress* outer_;
};

/// For work whose caller wants no report.
Progress& noProgress();

} // namespace quillet
