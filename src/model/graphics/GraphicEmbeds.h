#pragma once

#include "embed/graphics/PlotDefinition.h"
#include "model/text/MFormattedText.h"

#include <optional>
#include <vector>

/// A text never holds a graphic or a function plot, only the name of a resource: as the text of an inline object, or
/// in an entry of the list of what is placed over the main text or over an object.
namespace quillet {

class GraphicRef;
class MGraphicResource;
class MResourceManager;
struct RtSubref;

/// One such name, and a hold on its text. Good until the object or entry is deleted.
struct EmbedHandle {
    static constexpr int kInline = -1;

    FormattedTextAccess text;
    /// The inline object, or the one whose list holds the entry (null: the main text).
    RtSubref* object = nullptr;
    int index = kInline;

    [[nodiscard]] bool isInline() const { return index == kInline; }
    [[nodiscard]] MString getReferenceName() const;
    /// Counts no uses.
    void setReferenceName(const MString& name) const;
    /// In the file of the text.
    [[nodiscard]] GraphicRef resolve() const;
};
using GraphicEmbed = EmbedHandle;
using PlotEmbed = EmbedHandle;
using GraphicEmbedList = std::vector<EmbedHandle>;
using PlotEmbedList = std::vector<EmbedHandle>;

/// Of the text's file; null for a text that belongs to none.
[[nodiscard]] MRefPtr<MResourceManager> resourceManagerOf(const MFormattedText* text);

/// Depth first; what is placed over a text follows what stands in it. `within` limits the search to one object.
[[nodiscard]] GraphicEmbedList collectGraphicEmbeds(MFormattedText& text, RtSubref* within = nullptr);
[[nodiscard]] PlotEmbedList collectPlotEmbeds(MFormattedText& text, RtSubref* within = nullptr);
[[nodiscard]] std::optional<GraphicEmbed> graphicEmbedAtCaret(MFormattedText& text);
[[nodiscard]] std::optional<PlotEmbed> plotEmbedAtCaret(MFormattedText& text);

enum class GraphicPlacement : std::int16_t { Placed = 0, Inline = 1 };

/// Counts a use of the graphic. A text that belongs to no file gets a copy of the picture instead.
void insertGraphicReference(MFormattedText& text, MGraphicResource& graphic, GraphicPlacement placement);
/// Stores the plot in the text's file. Answers its name; empty, having inserted nothing, when there is no file.
MString insertPlotReference(MFormattedText& text, const PlotDefinition& plot, GraphicPlacement placement);
/// An inline object with that name at the selection, for readers and importers: no undo, and no use counted.
RtSubref* insertInlineReference(RtDocument& doc, const MString& name);

/// Whether a placed entry begins within the text that it lies over; false for an inline object.
[[nodiscard]] bool isPlacedEntryInside(const EmbedHandle& handle);

[[nodiscard]] std::optional<PlotDefinition> readPlot(const PlotEmbed& handle);
void storePlot(const PlotEmbed& handle, const PlotDefinition& plot);

} // namespace quillet
