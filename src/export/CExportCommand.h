#pragma once

#include "export/ExportSettings.h"
#include "export/document/RtfHeader.h"
#include "model/outline/MNode.h"
#include "shell/CCommand.h"

#include <array>
#include <map>
#include <vector>

namespace quillet {

class VDocumentWindow;

/// What the writers of one run count and keep, for the fields of their scripts.
struct ExportRunState {
    int questionNumber = 1;   ///< Of the item being written, as the printed test numbers it.
    int groupFirstNumber = 1; ///< Of the first question of the matching group being written.
    int defaultPoints = 1;    ///< Of what holds no question.
    /// The identifier that each object number has been given in this run.
    std::map<std::uint32_t, MString> uuids;
    /// The matching group being written, and the choices its questions share: each an answer of one of them.
    MRefArray<MNode> group;
    struct SharedChoice {
        MRefPtr<MNode> node;
        int answer = 0;
    };
    std::vector<SharedChoice> sharedChoices;
    /// The values of each of the five descriptors, in the order the run met them.
    std::array<std::vector<MString>, 5> descriptorNames;
};

/// The base of every export of a test or a testbank. `prepare` fills in the settings; `doIt` writes the output and logs
/// what the target cannot take. Run it without a target: an export leaves the undo step alone.
class CExportCommand : public CCommand {
public:
    ~CExportCommand() override;

    /// The newest export command that is alive; null when there is none.
    static CExportCommand* currentExportCommand();

    /// Null for an export that no window asked for.
    VDocumentWindow* getOwner() const { return owner_; }
    MProblemSet& getProblemSet() const { return *problemSet_; }
    const ExportSettings& getSettings() const { return settings_; }
    ExportSettings& getSettings() { return settings_; }
    /// The fonts and colours of the one RTF document that the pieces of a run join.
    RtfHeader& getRtfHeader() { return rtfHeader_; }

    /// The node that is being written, and that issues are about.
    void setCurrentNode(MRefPtr<MNode> node) { currentNode_ = std::move(node); }
    const MRefPtr<MNode>& getCurrentNode() const { return currentNode_; }
    /// Logs the current node's location, a tab and the message, unless that line is there already.
    virtual void logIssue(const MString& message);
    const LineFile& getLog() const { return log_; }
    ExportRunState& getRunState() { return runState_; }
    const ExportRunState& getRunState() const { return runState_; }
    /// What a format that labels questions by a descriptor writes for the node's question; empty by default.
    virtual MString getDescriptorText(const MNode& /*node*/) const { return {}; }

    /// Names the picture files of the next text after the file, the part and, where pictures are files of their own,
    /// the question: "f1q12g1", "f1q12g2" and so on.
    void setImageNamePattern(int number, ExportTextKind textKind, const MString& prefix, const MString& tail = {},
                             const MString& afterNumber = {}) const;

protected:
    CExportCommand(MProblemSet& problemSet, VDocumentWindow* owner, MString name = "Export Questions");

    bool prepare() override = 0;

    /// Hands the settings to the translators, for as long as the scope lives.
    void configureTranslators(const ExportScope& scope) const;
    /// In a report window, when there are any.
    void showIssues() const;

    ExportSettings settings_;
    int fileNumber_ = 1; ///< These two count for the names of pictures; 0 leaves one out.
    int partNumber_ = 0;

private:
    MString currentLocation() const;

    VDocumentWindow* owner_;
    MRefPtr<MProblemSet> problemSet_;
    MRefPtr<MNode> currentNode_;
    CExportCommand* previousCommand_;
    LineFile log_;
    RtfHeader rtfHeader_;
    ExportRunState runState_;
};

/// The start of the name, then today's date and the time, as a safe file name.
MString exportFileBaseName(const MString& name);

} // namespace quillet
