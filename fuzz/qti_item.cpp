// Takes the input as a QTI item and reads it into a new test: it may give nothing, but it ends, and the test can
// still be saved.

#include "import/packages/QtiItemReader.h"
#include "model/outline/MNode.h"
#include "platform/kit/User.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <string>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::ModelEnvironment environment;
    static int run = 0;
    kit::setUser(nullptr);

    test::TestExam exam{environment.pathOf("Items" + std::to_string(++run) + ".tst")};
    if (const auto item = QtiItemReader{*exam.exam}.read({data, size}))
        for (const auto& question : item->questions) {
            const auto node = exam.exam->newOutlineNode();
            node->setContent(question);
            exam.node()->appendChild(*node);
        }
    exam.close();
    return 0;
}
