/*
 * Dialogs that ask for the size of a table or the parts of a fraction or radical. Controls are
 * mapped to members, from which markup() builds its text.
 */
#include "shell/toolbar/TemplateDialogs.h"

namespace quillet {

VTableEd::VTableEd(bool offersLabels) : DModalDialog("VTableEd") {
    map("STedRowNum", rows_);
    map("STedColNum", columns_);
    map("CCButLabels", labels_);
    // Where labels are not offered the box stays off, and rows() adds nothing.
    checkBox("CCButLabels").setEnabled(offersLabels);
}

DTemplateDialog::DTemplateDialog(std::string_view title) : DModalDialog("DTempl") {
    setTitle(title);
    map("CSTEd1", first_);
    map("CSTEd2", second_);
    map("CCBut1", reduce_);
    map("CCBut2", mixed_);
}

bool DFractionDialog::canClose() {
    return !field("CSTEd1").empty() && !field("CSTEd2").empty();
}

MString DFractionDialog::markup() const {
    // Reduce wins when both options are on. With it, parts 1 and 2 give \f\oR\o1\x2\x\f.
    const MString option = reduce_ ? u"R\\o" : mixed_ ? u"M\\o" : u"";
    return MString::concat(u"\\f\\o", option, first_, u"\\x", second_, u"\\x\\f");
}

DRadicalDialog::DRadicalDialog() : DTemplateDialog("Radical") {
    field("CSTEd1").setCaption("&Index:");
    field("CSTEd2").setCaption("R&adicand:");
    checkBox("CCBut2").hide();
}

bool DRadicalDialog::canClose() {
    return !field("CSTEd2").empty();
}

MString DRadicalDialog::markup() const {
    const MString option = reduce_ ? u"R\\o" : u"";
    // An empty index drops its \o too; index 3 over x gives \s\o3\ox\s.
    const MString index = first_.isEmpty() ? MString{} : MString::concat(first_, u"\\o");
    return MString::concat(u"\\s\\o", option, index, second_, u"\\s");
}

} // namespace quillet
