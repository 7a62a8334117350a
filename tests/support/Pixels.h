#pragma once

#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillet::gfx {

void PrintTo(const Point& point, std::ostream* out);
void PrintTo(const Rect& rect, std::ostream* out);

} // namespace quillet::gfx

namespace quillet::test {

/// A small image as rows of text, each ended by '|': '#' for a dark pixel, '.' for a white one, '+' for any other.
[[nodiscard]] std::string sketch(const gfx::Image& image);

/// The smallest rectangle round every pixel that is not white.
[[nodiscard]] gfx::Rect inkBounds(const gfx::Image& image);

/// Tells where two images differ by more than `tolerance` in a channel.
[[nodiscard]] testing::AssertionResult sameImage(const gfx::Image& a, const gfx::Image& b, int tolerance = 0);

} // namespace quillet::test
