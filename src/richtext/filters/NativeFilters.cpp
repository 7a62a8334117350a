/*
 * Hands the export and import steps over to the engine's stream functions. Each filter does its
 * whole work in a single call and then answers that there is no more; the reader fills the
 * document directly, after one batch is closed and before the next is opened.
 */
#include "richtext/filters/NativeFilters.h"

#include "richtext/control/messages/Objects.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/stream/Stream.h"

namespace quillet {
namespace {

/// Leaves out of a save or a read what the flags do not ask for.
class OmitScope {
public:
    OmitScope(RtDocument& doc, std::uint32_t flags) : doc_(doc), before_(doc.saveOmitFlags) {
        // The default bits that are missing from `flags`: with defaults 1111 and flags 0101 this
        // is 1010.
        doc.saveOmitFlags = ~flags & RtFilterFlag::DefaultImport;
    }
    ~OmitScope() { doc_.saveOmitFlags = before_; }
    OmitScope(const OmitScope&) = delete;
    OmitScope& operator=(const OmitScope&) = delete;

private:
    RtDocument& doc_;
    std::uint32_t before_;
};

RtPlatform platformOf(std::int32_t version) {
    // Drops the lowest byte and the top four bits: version 0x102 counts as 0x100, so Windows.
    switch (version & 0x0FFFFF00) {
    case 0x100: return RtPlatform::Windows;
    case 0x100000: return RtPlatform::Unix;
    default: return RtPlatform::Macintosh;
    }
}

} // namespace

bool RtNativeExportFilter::writeText() {
    // Declared before `omit`, whose destructor still writes to it.
    RtDocumentPtr copy;
    if (exportRange() != RtRange{0, document().textSize} || document().currentSubref) {
        copy = exportRange().empty() ? rtNewDocument(document().globals) : rtCopyRange(document(), exportRange());
        if (!copy) rtFailure(RtError::OutOfMemory);
    }
    RtDocument& source = copy ? *copy : document();
    const OmitScope omit{source, exportFlags()};
    position = rtSaveDocument(source, medium(), position);
    // The embeds are written first, from where the document ended; the end record follows them.
    position = rtWriteEndRecord(medium(), rtWriteEmbeds(source, medium(), position));
    return false;
}

bool RtNativeImportFilter::verifyFormat(RtMedium& medium, std::int32_t position) {
    return rtTestSignature(medium, position);
}

bool RtNativeImportFilter::readNext() {
    if (request().begin >= medium().size()) return false;
    editAtEnd([this](RtDocument& doc) {
        const OmitScope omit{doc, request().flags};
        rtRegisterEmbedReaders(rtControlEmbedProc);
        try {
            if (request().backing)
                rtReadDocumentAsBacking(doc, request().backing, request().begin);
            else
                rtReadDocument(doc, medium(), request().begin);
        } catch (const Failure& failure) {
            // `begin` lay inside the medium, so an early end means a broken stream, not an empty
            // one.
            if (failure.code() == RtError::EndOfFile) rtFailure(RtError::BadStream);
            throw;
        }
        // The fonts came in without `flushText`, so the hook runs here.
        for (RtFontInfo& font : *doc.fonts) fontHook(font, platformOf(doc.version));
    });
    return false;
}

} // namespace quillet
