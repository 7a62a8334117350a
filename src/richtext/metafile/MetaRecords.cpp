/*
 * Sorts the records of an enhanced metafile by type and hands each to the code that acts on it. A
 * record enters through play, where a change of mix or a drawing held back for masking can take it
 * aside; otherwise playRecord acts on it at once. Records that set state change the mapping, clip,
 * colours, handles or path in place, and later drawing records read that state, so records have to
 * be played in the order in which they were written.
 */
#include "richtext/metafile/MetaPlayer.h"

namespace quillet {

void RtMetaPlayer::play(const RtMetaRecord& record) {
    // The mix is dealt with before the holding test, because changes of mix are what separate the
    // passes of a masked drawing.
    if (record.kind() == EmrType::SetRop2) return changeMix(record.word(8));
    // When holdForMask returns false it may just have played the held records, so this one follows
    // them and the recorded order is kept.
    if (masked_.pass != MaskPass::None && holdForMask(record)) return;
    playRecord(record);
}

void RtMetaPlayer::playRecord(const RtMetaRecord& record) {
    // A record begins with its type and its size, 4 bytes each, so its own values start at offset
    // 8.
    switch (record.kind()) {
    case EmrType::Polygon: polygon(record, Wide); break;
    case EmrType::Polygon16: polygon(record, Short); break;
    case EmrType::Polyline: polyline(record, Wide); break;
    case EmrType::Polyline16: polyline(record, Short); break;
    case EmrType::PolylineTo: polylineTo(record, Wide); break;
    case EmrType::PolylineTo16: polylineTo(record, Short); break;
    case EmrType::PolyBezier: bezier(record, Wide, FromFirstPoint); break;
    case EmrType::PolyBezier16: bezier(record, Short, FromFirstPoint); break;
    case EmrType::PolyBezierTo: bezier(record, Wide, FromCurrentPosition); break;
    case EmrType::PolyBezierTo16: bezier(record, Short, FromCurrentPosition); break;
    case EmrType::PolyPolygon: polyPolygon(record, Wide, Closed); break;
    case EmrType::PolyPolygon16: polyPolygon(record, Short, Closed); break;
    case EmrType::PolyPolyline: polyPolygon(record, Wide, Open); break;
    case EmrType::PolyPolyline16: polyPolygon(record, Short, Open); break;
    // Points are mapped when their record is played, so a change of mapping affects later points
    // and leaves those already in path_ where they are.
    case EmrType::SetWorldTransform: mapping_.setWorldTransform(transformAt(record, 8)); break;
    // The mode follows the six 4-byte floats of the transform: 8 + 6 * 4 = 32.
    case EmrType::ModifyWorldTransform: mapping_.modifyWorldTransform(transformAt(record, 8), record.word(32)); break;
    // While path_ holds a value, line, curve, polygon and box records add to it instead of
    // drawing. A path already being traced is dropped here, but closedPath_ stays.
    case EmrType::BeginPath: path_.emplace(); break;
    case EmrType::EndPath: endPath(); break;
    // Drops a finished path that has not been used yet as well as the one being traced.
    case EmrType::AbortPath: path_.reset(), closedPath_ = {}; break;
    case EmrType::CloseFigure:
        if (path_) path_->close();
        break;
    case EmrType::FillPath: usePath(Fill); break;
    case EmrType::StrokePath: usePath(Stroke); break;
    case EmrType::StrokeAndFillPath: usePath(Fill | Stroke); break;
    case EmrType::SelectClipPath: clipToPath(record.word(8)); break;
    case EmrType::SetMapMode: mapping_.setMapMode(record.word(8)); break;
    case EmrType::SetWindowExtEx: mapping_.setWindowExtent(pairAt(record, 8)); break;
    case EmrType::SetWindowOrgEx: mapping_.setWindowOrigin(pairAt(record, 8)); break;
    case EmrType::SetViewportExtEx: mapping_.setViewportExtent(pairAt(record, 8)); break;
    case EmrType::SetViewportOrgEx: mapping_.setViewportOrigin(pairAt(record, 8)); break;
    case EmrType::SetBkMode: backgroundMode_ = static_cast<std::uint16_t>(record.word(8)); break;
    case EmrType::SetTextAlign: textAlign_ = record.word(8); break;
    case EmrType::SetTextColor: textColor_ = rtColorRef(record.word(8)); break;
    case EmrType::SetBkColor: backColor_ = rtColorRef(record.word(8)); break;
    case EmrType::MoveToEx: moveTo(record); break;
    case EmrType::LineTo: lineTo(record); break;
    case EmrType::IntersectClipRect: port_.clipTo(rectAt(record, 8)); break;
    case EmrType::ExcludeClipRect: combineClip(Diff, rectAt(record, 8)); break;
    case EmrType::ExtSelectClipRgn: selectClipRegion(record); break;
    case EmrType::OffsetClipRgn: offsetClip(record); break;
    case EmrType::SaveDc: saved_.push_back({port_.state().clip, mapping_}); break;
    // The level is read as signed because the format counts back from the newest save with
    // negative numbers, -1 being the latest.
    case EmrType::RestoreDc: restore(record.signedWord(8)); break;
    case EmrType::SelectObject: handles_.select(record.word(8), selection_); break;
    case EmrType::DeleteObject:
        // A handle with the stock bit names a built-in object rather than one that a record
        // created, so there is nothing to free.
        if (!(record.word(8) & RtMetaHandles::kStockBit)) handles_.free(record.word(8) & 0xFFFF);
        break;
    case EmrType::CreatePen: handles_.create(record.word(8), rtReadMetaPen(record)); break;
    case EmrType::ExtCreatePen: handles_.create(record.word(8), rtReadMetaExtendedPen(record)); break;
    case EmrType::CreateBrushIndirect: handles_.create(record.word(8), rtReadMetaBrush(record)); break;
    case EmrType::ExtCreateFontIndirectW: handles_.create(record.word(8), rtReadMetaFont(record)); break;
    // The counter goes up before it is used, so the first palette gets number 1 and the next one
    // 2.
    case EmrType::CreatePalette: handles_.create(record.word(8), RtMetaPalette{++palettes_}); break;
    // Objects that are not drawn still take their handle, so that it names nothing that went before.
    case EmrType::CreateMonoBrush: handles_.free(record.word(8)); break;
    case EmrType::CreateDibPatternBrushPt: createPatternBrush(record); break;
    case EmrType::Ellipse: ellipse(record); break;
    case EmrType::Rectangle: rectangle(record); break;
    case EmrType::RoundRect: roundRect(record); break;
    case EmrType::Arc: arc(record); break;
    case EmrType::Pie: pie(record); break;
    case EmrType::StretchDiBits:
        // Two sizes stand in this record: the one at 40 and 44 is the source's, the one at 72 and
        // 76 the destination's.
        drawBitmap(record, {.x = 24,
                            .y = 28,
                            .width = 72,
                            .height = 76,
                            .rop = 68,
                            .info = 48,
                            .bits = 56,
                            .sourceX = 32,
                            .sourceY = 36,
                            .sourceWidth = 40,
                            .sourceHeight = 44});
        break;
    // A copy without stretching gives its destination's size as a stretching one does.
    case EmrType::BitBlt:
        // The source offsets keep their default of 0. No such field can stand there, since a
        // record begins with its type, so 0 means that none is given.
        drawBitmap(record, {.x = 24, .y = 28, .width = 32, .height = 36, .rop = 40, .info = 84, .bits = 92});
        break;
    case EmrType::StretchBlt:
        drawBitmap(record, {.x = 24,
                            .y = 28,
                            .width = 32,
                            .height = 36,
                            .rop = 40,
                            .info = 84,
                            .bits = 92,
                            .sourceX = 44,
                            .sourceY = 48,
                            .sourceWidth = 100,
                            .sourceHeight = 104});
        break;
    case EmrType::ExtTextOutA: drawText(record, TextUnits::Bytes); break;
    case EmrType::PolyTextOutA: port_.setFont(textFont()); break;
    case EmrType::ExtTextOutW: drawText(record, TextUnits::Wide); break;
    // SetRop2 has no case above, so a mix record handed straight to this method changes nothing.
    default: break;
    }
}

} // namespace quillet
