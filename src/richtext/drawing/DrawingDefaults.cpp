/*
 * Fills three hook tables of the globals, for documents, for styles and for paragraphs, with the
 * engine's own drawing functions. It stores them without calling any, so a hook that is not
 * assigned here keeps the value it had before the call.
 */
#include "richtext/drawing/DrawingDefaults.h"

#include "richtext/document/Globals.h"
#include "richtext/drawing/Blink.h"
#include "richtext/drawing/Device.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/drawing/runs/Characters.h"
#include "richtext/drawing/runs/RunDrawing.h"

namespace quillet {

void rtSetDrawingProcs(RtGlobals& globals) {
    globals.procs.initFont = rtResolveFont;
    globals.procs.drawState = rtSaveRestoreDrawState;
    globals.procs.drawCaret = rtCaretProc;
    globals.procs.blink = rtBlinkStyles;
    globals.procs.pieceDrawn = rtDrawInvisibles;
    globals.procs.autoScroll = rtDefaultScrollProc;

    globals.styleProcs.prepare = rtSetDrawingStyle;
    globals.styleProcs.measureText = rtMeasureChars;
    globals.styleProcs.charInfo = rtCharInfo;
    globals.styleProcs.draw = rtDrawTextProc;

    globals.parProcs.drawLeader = rtDrawTabLeader;
}

} // namespace quillet
