#pragma once

#include "model/base/Progress.h"
#include "widgets/VWindow.h"

namespace quillet {

class CCommand;

/// The progress window. Make it a local variable round long work: while it lives it is the `currentProgress`, and
/// once the work has taken a noticeable time it appears, with all other windows out of reach. They nest.
class VBusyWin final : public VWindow, public Progress {
public:
    enum class Cancel : bool { No, Yes };

    explicit VBusyWin(const MString& message, Cancel cancel = Cancel::No);
    /// Its Cancel button also asks the command to stop.
    VBusyWin(const MString& message, CCommand& command);
    ~VBusyWin() override;

    void setText(const MString& message);
    /// At once, for work that will not report for a while.
    void show();
    /// Until the next step, such as for a question to the user.
    void hide();

    /// 0 shows activity without an amount.
    void setStepCount(int steps) override;
    void step() override;
    void tick() override;
    void setStatusText(const MString& text) override { setText(text); }
    void pause() override { hide(); }
    bool isCancelled() override;

private:
    bool confirmClose() override;
    void cancel();

    ProgressScope scope_{*this};
    CCommand* command_ = nullptr;
    std::int64_t nextUpdate_;
    int steps_ = 0;
    int done_ = 0;
    bool cancellable_;
    bool cancelled_ = false;
};

} // namespace quillet
