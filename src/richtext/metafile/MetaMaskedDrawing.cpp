#include "richtext/metafile/MetaPlayer.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// Whether a record paints the picture when it is played outside a path.
bool draws(EmrType kind) {
    switch (kind) {
    case EmrType::Polygon:
    case EmrType::Polygon16:
    case EmrType::Polyline:
    case EmrType::Polyline16:
    case EmrType::PolylineTo:
    case EmrType::PolylineTo16:
    case EmrType::PolyBezier:
    case EmrType::PolyBezier16:
    case EmrType::PolyBezierTo:
    case EmrType::PolyBezierTo16:
    case EmrType::PolyPolygon:
    case EmrType::PolyPolygon16:
    case EmrType::PolyPolyline:
    case EmrType::PolyPolyline16:
    case EmrType::Ellipse:
    case EmrType::Rectangle:
    case EmrType::RoundRect:
    case EmrType::Arc:
    case EmrType::Pie:
    case EmrType::LineTo:
    case EmrType::FillPath:
    case EmrType::StrokePath:
    case EmrType::StrokeAndFillPath:
    case EmrType::StretchDiBits:
    case EmrType::BitBlt:
    case EmrType::StretchBlt:
    case EmrType::ExtTextOutA:
    case EmrType::ExtTextOutW: return true;
    default: return false;
    }
}

/// Whether a record is a closed shape, which can stand for the area that a mask covers.
bool outlinesArea(EmrType kind) {
    switch (kind) {
    case EmrType::Polygon:
    case EmrType::Polygon16:
    case EmrType::PolyPolygon:
    case EmrType::PolyPolygon16:
    case EmrType::Ellipse:
    case EmrType::Rectangle:
    case EmrType::RoundRect: return true;
    default: return false;
    }
}

/// Whether a path, a clip region or a path clip is at work in the records, which the passes would not repeat alike.
bool changesPathOrRegion(EmrType kind) {
    switch (kind) {
    case EmrType::BeginPath:
    case EmrType::EndPath:
    case EmrType::AbortPath:
    case EmrType::SelectClipPath:
    case EmrType::ExtSelectClipRgn:
    case EmrType::OffsetClipRgn: return true;
    default: return false;
    }
}

bool sameRecord(const RtMetaRecord& a, const RtMetaRecord& b) {
    return a.type == b.type && std::ranges::equal(a.bytes, b.bytes);
}

/// The lowest count of saves, from the count before the records, that the records reach up to their last drawing
/// one; the first of them restores nothing that was saved before.
std::int64_t lowestSaves(const std::vector<RtMetaRecord>& records) {
    const auto last = std::ranges::find_if(records.rbegin(), records.rend(),
                                           [](const RtMetaRecord& record) { return draws(record.kind()); });
    std::int64_t saves = 0, lowest = 0;
    for (auto record = records.begin(); record != last.base(); ++record) {
        if (record->kind() == EmrType::SaveDc) ++saves;
        if (record->kind() == EmrType::RestoreDc) {
            const std::int32_t level = record->signedWord(8);
            saves -= level < 0 ? -static_cast<std::int64_t>(level) : 1;
        }
        lowest = std::min(lowest, saves);
    }
    return lowest;
}

} // namespace

void RtMetaPlayer::changeMix(std::uint32_t mix) {
    switch (masked_.pass) {
    case MaskPass::None:
        if (mix == XorPen) masked_.pass = MaskPass::First;
        return;
    case MaskPass::First:
        if (mix == XorPen) return;
        if (mix == CopyPen && !masked_.drawn.empty()) {
            masked_.pass = MaskPass::Mask;
            return;
        }
        break;
    case MaskPass::Mask:
        if (mix == CopyPen) return;
        if (mix == XorPen) {
            masked_.pass = MaskPass::Second;
            return;
        }
        break;
    case MaskPass::Second:
        if (mix == XorPen) return;
        if (heldAreMasked()) {
            playHeldMasked();
            return;
        }
        break;
    }
    playHeldAsRecorded();
    changeMix(mix);
}

bool RtMetaPlayer::holdForMask(const RtMetaRecord& record) {
    const EmrType kind = record.kind();
    const bool drawing = draws(kind);
    bool fits = !changesPathOrRegion(kind);
    switch (masked_.pass) {
    case MaskPass::None: return false;
    case MaskPass::First:
        if (!fits) break;
        masked_.first.push_back(record);
        if (drawing) masked_.drawn.push_back(record);
        return true;
    case MaskPass::Mask:
        if (!fits || (drawing && !outlinesArea(kind))) break;
        masked_.mask.push_back(record);
        return true;
    case MaskPass::Second:
        // Some writers go on drawing with the exclusive-or pen once the drawing has been repeated.
        if (drawing && masked_.repeated == masked_.drawn.size() && heldAreMasked()) {
            playHeldMasked();
            return false;
        }
        if (drawing) {
            fits =
                fits && masked_.repeated < masked_.drawn.size() && sameRecord(record, masked_.drawn[masked_.repeated]);
            if (fits) ++masked_.repeated;
        }
        if (!fits) break;
        masked_.second.push_back(record);
        return true;
    }
    playHeldAsRecorded();
    return false;
}

bool RtMetaPlayer::heldAreMasked() const {
    const auto areaShapes =
        std::ranges::count_if(masked_.mask, [](const RtMetaRecord& record) { return outlinesArea(record.kind()); });
    return masked_.pass == MaskPass::Second && masked_.repeated == masked_.drawn.size() && areaShapes > 0 && !path_ &&
           lowestSaves(masked_.first) >= 0 && lowestSaves(masked_.mask) >= 0;
}

void RtMetaPlayer::finish() {
    if (heldAreMasked()) return playHeldMasked();
    playHeldAsRecorded();
}

void RtMetaPlayer::playHeldAsRecorded() {
    MaskedDrawing held = std::exchange(masked_, {});
    for (const auto* pass : {&held.first, &held.mask, &held.second})
        for (const RtMetaRecord& record : *pass) playRecord(record);
}

void RtMetaPlayer::playHeldMasked() {
    MaskedDrawing held = std::exchange(masked_, {});
    const std::optional<gfx::Region> clip = port_.state().clip;
    const std::size_t saves = saved_.size();

    // The first pass changes what the records after it see, but its drawing is undone by the second.
    port_.setClip(gfx::Region{});
    for (const RtMetaRecord& record : held.first) playRecord(record);
    // The mask's shapes are traced rather than painted.
    path_.emplace();
    for (const RtMetaRecord& record : held.mask) playRecord(record);
    const gfx::Region area = path_->region();
    path_.reset();

    gfx::PortState state = port_.state();
    state.clip = clip;
    port_.setState(std::move(state));
    combineClip(And, area);
    for (const RtMetaRecord& record : held.second) playRecord(record);
    // A second pass that restores a save from before the first has put back the clip of that save.
    if (saved_.size() >= saves) {
        state = port_.state();
        state.clip = clip;
        port_.setState(std::move(state));
    }
}

} // namespace quillet
