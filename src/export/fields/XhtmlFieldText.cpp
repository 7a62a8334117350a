/*
 * Converts formatted texts and markup strings to XHTML for the export. A formatted text is copied
 * if it has to be changed, drawn into a sink that collects markup, and then passed through string
 * steps for blanks, plots, embedded markup segments and line breaks. Translator settings live in
 * the shared export context, so a scope object changes them for one conversion and puts them back.
 * Markup strings take the shorter way through the markup writer, and both ways end in the step
 * that names and sizes the pictures when the text has embedded segments to convert.
 */
#include "export/fields/XhtmlFieldText.h"

#include "export/CExportCommand.h"
#include "export/fields/PlotFields.h"
#include "export/xhtml/GraphicLineGrouping.h"
#include "export/xhtml/XhtmlMarkupWriter.h"
#include "export/xhtml/XhtmlTextSink.h"
#include "export/xhtml/XmlText.h"
#include "model/fields/Fields.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicRef.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "richtext/subdoc/SubrefStack.h"
#include "translate/ExportContext.h"
#include "translate/pictures/PictureFiles.h"
#include "util/files/AppFolders.h"

namespace quillet {
namespace {

constexpr std::int32_t kSinkWidth = 500;
constexpr const char* kSegmentStart = "<qlml>";
constexpr const char* kSegmentEnd = "</qlml>";

bool hasFloatingGraphics(MFormattedText& text) {
    const FormattedTextAccess doc{&text};
    // A text whose document cannot be opened counts as having no graphics.
    if (!doc) return false;
    const RtTextScope root{*doc};
    return EmbedRefList{text}.count() > 0;
}

/// A copy that is never stored and counts no uses of the graphics it names, so the question's file stays as it was.
MRefPtr<MFormattedText> workingCopyOf(MFormattedText& text) {
    auto copy = dbNew<MFormattedText>();
    copy->setStore(text.getStore());
    copy->copyFromDocument(text, nullptr, nullptr);
    return copy;
}

/// The variables of the question being exported, whose values the texts show beside their definitions.
MRefPtr<MCalcVariant> exportedVariables() {
    // A missing command, node or question gives null, and the conversion then leaves the stored
    // field texts as they are.
    const CExportCommand* command = CExportCommand::currentExportCommand();
    const auto& node = command ? command->getCurrentNode() : nullptr;
    const auto question = node ? node->getQuestion() : nullptr;
    return question ? question->getVariables() : nullptr;
}

/// What the flags ask of the translators, for the length of one conversion: variables as markup, and pictures that
/// are named but never written.
class ConversionScope {
public:
    // The old state is saved before anything changes, and the destructor restores it even when a
    // conversion throws. The variables are not owned, so the caller must keep them alive longer
    // than the scope.
    ConversionScope(std::uint32_t flags, MCalcVariant* variables)
        : savedFlags_(exportContext().exportMarkupFlags), savedVariables_(exportContext().currentExportVariables),
          savedImages_(getExportImagesPath()), verifying_((flags & xhtml_flag::kVerifyPlaceholders) != 0) {
        if ((flags & xhtml_flag::kVariablesAsDefinitions) != 0) {
            exportContext().exportMarkupFlags |= ExportMarkup::Variables;
            exportContext().currentExportVariables = variables;
        }
        if (verifying_) setExportImagesFolder(kVerificationFolder);
    }
    ~ConversionScope() {
        exportContext().exportMarkupFlags = savedFlags_;
        exportContext().currentExportVariables = savedVariables_;
        if (verifying_) setExportImagesFolder(savedImages_);
    }
    // A copy would restore the saved state a second time when it ends.
    ConversionScope(const ConversionScope&) = delete;
    ConversionScope& operator=(const ConversionScope&) = delete;

private:
    std::uint32_t savedFlags_;
    MCalcVariant* savedVariables_;
    MString savedImages_;
    bool verifying_;
};

MString withoutLineBreaks(MString text) {
    text.replace("\r", "");
    text.replace("\n", "");
    return text;
}

MRefPtr<MResourceManager> exportedResources() {
    const CExportCommand* command = CExportCommand::currentExportCommand();
    return command ? command->getProblemSet().getResourceManager() : nullptr;
}

/// Names the file that each image element's graphic is written to, and gives the element that picture's size.
MString writeImages(MString xhtml) {
    const MRefPtr<MResourceManager> resources = exportedResources();
    for (int at = xhtml.find("<xhtml:img"); at >= 0; at = xhtml.find("<xhtml:img", at + 1)) {
        const int source = xhtml.find("src=\"", at);
        // The search runs to the end of the text, so a miss means that no later image has a source
        // either.
        if (source < 0) break;
        const MString name = quotedValueAfter(xhtml, source);
        const auto picture = writeGraphicPicture(GraphicRef{resources, name}, exportContext().exportGraphicsFormat);
        // If no picture comes back, the element takes the size and reference of a default
        // PictureFile.
        const PictureFile file = picture.value_or(PictureFile{});
        // The match leaves out the closing quote, which then ends the new reference. A picture 40
        // wide and 30 high gets height 30 and width 40 ahead of its source.
        xhtml.replaceFirst("src=\"" + name,
                           MString::concat("height=\"", MString(file.size.height), "\" width=\"",
                                           MString(file.size.width), "\" src=\"", file.reference),
                           source);
        at = source;
    }
    return xhtml;
}

} // namespace

MString convertXhtmlFieldText(MFormattedText& text, std::uint32_t flags) {
    const bool definitions = (flags & xhtml_flag::kVariablesAsDefinitions) != 0;
    const MRefPtr<MCalcVariant> variables = definitions ? exportedVariables() : nullptr;
    MRefPtr<MFormattedText> working{&text};
    // Grouping lines and filling in values both change the text, so they need a copy. Floating
    // graphics lead to one here, which keeps the grouping below away from the caller's text.
    if (hasFloatingGraphics(text) || variables) working = workingCopyOf(text);
    if (hasFloatingGraphics(*working)) groupGraphicLines(*working);
    // The fields show the values of the draw being exported, whatever the stored text last showed.
    if (variables)
        convertEmbedTexts(*working, [&variables](const MString& source) { return variables->valueText(source); });
    MString result;
    {
        const ConversionScope conversion{flags, variables.get()};
        XhtmlTextSink sink;
        sink.drawFormattedText(working, kSinkWidth);
        result = underlinedBlanksToUnderscores(sink.getCollectedText());
        result = replacePlotElements(std::move(result));
        // Has to run before the scope ends, because converting the segments also writes their
        // images, under the folder the scope has set.
        if ((flags & xhtml_flag::kVariablesAsDefinitions) != 0) result = convertEmbeddedMarkup(result);
    }
    return withoutLineBreaks(std::move(result));
}

// More than a string conversion: it also asks for a picture file for each image with a source in
// the markup.
MString convertToXhtml(const MString& markup, bool leaveVariablesOpen) {
    return writeImages(XhtmlMarkupWriter::convert(markup.view(), !leaveVariablesOpen));
}

MString convertEmbeddedMarkup(MString text) {
    const MString start{kSegmentStart};
    const MString end{kSegmentEnd};
    for (int at = text.find(start); at >= 0; at = text.find(start, at)) {
        const int close = text.find(end, at + start.length());
        // A marker without its partner ends the loop; the replacements below strip such leftovers
        // and keep the text around them.
        if (close < 0) break;
        const MString segment = text.substring(at + start.length(), close - at - start.length());
        const MString converted = convertToXhtml(segment, true);
        text.remove(at, close + end.length() - at);
        text.insert(at, converted);
        // Goes on after the converted text, so that it is not converted again.
        at += converted.length();
    }
    text.replace(start, "");
    text.replace(end, "");
    return text;
}

// Three underlined spaces become six underscores, two for each. An empty underline passes the same
// test and vanishes, while one that holds any other character keeps its tags. Letter case in the
// tags does not matter.
MString underlinedBlanksToUnderscores(MString text) {
    struct Underline {
        const char* opening;
        const char* closing;
    };
    constexpr Underline kUnderlines[] = {{"<u>", "</u>"}, {"<xhtml:u>", "</xhtml:u>"}};
    for (const auto& [openingTag, closingTag] : kUnderlines) {
        const MString opening{openingTag};
        const MString closing{closingTag};
        for (int at = text.find(opening, 0, Case::Ignore); at >= 0;) {
            const int close = text.find(closing, at, Case::Ignore);
            // An underline that is not closed ends the search for this kind of tag and stays as it
            // is.
            if (close < 0) break;
            const MString inside = text.substring(at + opening.length(), close - at - opening.length());
            if (inside.view().find_first_not_of(u' ') != std::u16string_view::npos) {
                at = text.find(opening, close + closing.length(), Case::Ignore);
                continue;
            }
            const MString element = text.substring(at, close + closing.length() - at);
            const MString blanks{std::u16string(2 * static_cast<std::size_t>(inside.length()), u'_')};
            text.replace(element, blanks, 0, Case::Ignore);
            at = text.find(opening, at, Case::Ignore);
        }
    }
    return text;
}

} // namespace quillet
