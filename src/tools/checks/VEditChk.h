#pragma once

#include "model/outline/MNode.h"
#include "shell/VAppWindow.h"
#include "tools/checks/TestPlan.h"

namespace quillet {

class MProblemSet;
class VDocumentWindow;

/// The editorial verification window of a testbank or a test: the editor chooses the checks to run over the selected
/// questions, keeps that choice as a test plan in a file, and runs it. The findings open in a report window.
///
/// Its title names the plan: the file's name, "Empty Plan" after Clear All, or "Custom Plan" once a control differs
/// from the plan that was read or saved; closing a custom plan asks first. One window serves each problem set.
class VEditChk final : public VAppWindow {
public:
    /// Brings the window of the owner's problem set to the front, or opens one.
    static VEditChk& openFor(VDocumentWindow& owner);

    /// Shows the owner's descriptor labels and the default plan, when there is one.
    explicit VEditChk(VDocumentWindow& owner);

    void doClearAllBut();
    void doGetPlanBut();
    void doSavePlanBut();
    void doRunTestsBut();
    void doCancelBut();
    /// For the check boxes that switch options on and off.
    void doManageWgts(kit::Message& message);
    /// Of the explanation's two multiple-choice boxes, at most one is checked.
    void doToggleExplMCState(kit::Message& message);

    /// The plan as it was read, saved or last run.
    [[nodiscard]] const TestPlan& getPlan() const { return plan_; }
    [[nodiscard]] const MString& getPlanName() const { return planName_; }
    [[nodiscard]] const MString& getPlanPath() const { return planPath_; }
    [[nodiscard]] bool isCustomPlan() const { return custom_; }

    /// Controls to plan, and back.
    [[nodiscard]] TestPlan takePlanFromControls() const;
    void showPlan(const TestPlan& plan);
    /// Reads the file into the controls; false, with a message unless `quiet`, when it holds no plan. The path is kept
    /// either way, as the start of the next choice.
    bool readPlanFile(const MString& path, bool quiet);

    bool confirmClose() override;
    /// The testbank's or test's, so that the window closes before its document does.
    [[nodiscard]] MRefPtr<MDocument> getEditedDocument() const override;

private:
    void setPlanTitle(const MString& name);
    void setTypeOptionPanel(std::string_view panel, bool on);
    void noticeChange();
    [[nodiscard]] VDocumentWindow* findOwner() const;
    [[nodiscard]] NodeList selectionToCheck() const;

    MRefPtr<MProblemSet> problemSet_;
    TestPlan plan_;
    MString planPath_;
    MString planName_;
    bool custom_ = false;
};

/// The handlers of the window and the menu command that opens it from a testbank or a test.
void registerEditorialChecks();

inline constexpr const char* kCustomPlanQuestion = "Are you sure you want to leave without saving your custom plan?";

} // namespace quillet
