#pragma once

#include "delivery/publish/Publication.h"
#include "support/Builders.h"
#include "util/files/FileChecks.h"

#include <gtest/gtest.h>

namespace quillet::test {

/// Publishes a test of two questions under the course, as saving for delivery does, for the manager to open. Needs the
/// model (`ModelEnvironment`) and the records.
inline void publishQuiz(const MString& path, const std::string& course, const std::string& name,
                        TestDeliveryOptions options = {}) {
    {
        TestExam exam{path};
        exam.add({.text = "1/2 + 1/4?", .answers = {"*3/4", "2/6"}, .topic = "Fractions", .objective = "Adding"});
        exam.add({.text = "0.5 + 0.25?", .answers = {"*0.75", "0.3"}, .topic = "Decimals"});
        exam.close();
    }
    Publication publication{course, name, options, "Read each question twice.", {toSystemPath(path)}};
    ASSERT_TRUE(storePublication(publication));
}

} // namespace quillet::test
