#pragma once

#include "platform/gfx/Port.h"
#include "platform/gfx/marks/Mark.h"
#include "platform/gfx/printing/PdfPages.h"

#include <utility>

namespace quillet::gfx {

/// A sheet of paper that keeps what it is given, in order, as a print job does; `pdfOf` prints what it took.
class PageRecorder final : public Port {
public:
    explicit PageRecorder(Size size) : size_(size) {}

    [[nodiscard]] bool isPaper() const override { return true; }
    PageMarks take() { return std::exchange(marks_, {}); }

private:
    [[nodiscard]] Size surfaceSize() const override { return size_; }
    void put(Mark&& mark, const PortState& state) override { marks_.push_back({std::move(mark), state}); }

    Size size_;
    PageMarks marks_;
};

} // namespace quillet::gfx
