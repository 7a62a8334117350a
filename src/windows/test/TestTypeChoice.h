#pragma once

#include "model/sets/MExam.h"

namespace quillet {

/// What a test is for, which decides what it may contain and how it is exported.
struct TestKind {
    TestType type = TestType::Unspecified;
    int platforms = 0; ///< `WebPlatform` bits; only a web test has any.

    static TestKind of(const MExam& exam) { return {exam.getTestType(), exam.getWebPlatform()}; }
    bool operator==(const TestKind&) const = default;
};

enum class KindPurpose { NewTest, SaveAs };

/// Fills in what `kind` leaves open: with the answer that the user asked to have remembered, or else by asking.
/// False when the user cancels.
bool chooseTestKind(TestKind& kind, KindPurpose purpose);
/// Has both questions asked again from now on.
void forgetTestKind();

} // namespace quillet
