#pragma once

#include "render/context/ItemDisplayContext.h"
#include "render/devices/OutputDevice.h"

#include <optional>
#include <vector>

namespace quillet {

class MQuestion;

/// The facts beneath a question that its part codes ask for: its ID, a line of short fields, its dates and its
/// descriptors. Fields that have no room on their line go on to the next.
class InfoBlock {
public:
    InfoBlock(const MNode& node, const MQuestion& question, const ItemDisplayContext& context, const MString& partCodes,
              int width, const OutputDevice& device);

    /// 0 when nothing is shown.
    int getHeight() const { return height_; }
    void draw(OutputDevice& part) const;

private:
    struct Field {
        MString text;
        int width;
    };
    struct Cell {
        MString text;
        gfx::Rect rect;
        int ascent;
    };
    struct Source;

    /// The style of the fields, looked up when the first of them is measured: most questions show none.
    const MFont& style(const Source& source);
    std::vector<Field> shortFields(const Source& source);
    std::vector<Field> dateFields(const Source& source);
    void addLine(const std::vector<Field>& fields, const Source& source);
    void addDescriptorLine(Descriptor descriptor, const Source& source);

    std::optional<MFont> style_;
    int width_;
    int height_ = 0;
    std::vector<Cell> cells_;
};

/// Whether the part codes ask for a descriptor that the question fills in, as the block then shows it.
bool showsFilledDescriptor(const MQuestion& question, const MString& partCodes);

/// " Jan 02 2006" for "Mon Jan 02 10:20:30 2006".
MString formatDate(const MString& stamp);

} // namespace quillet
