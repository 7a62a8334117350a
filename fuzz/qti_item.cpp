// Takes the input as a QTI item and reads it into a new test: it may give nothing, but it ends, and the test can
// still be saved.

#include "Inputs.h"
#include "import/packages/QtiItemReader.h"
#include "model/outline/MNode.h"
#include "support/Builders.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputFile own{"Items", ".tst"};
    test::TestExam exam{own.path};
    if (const auto item = QtiItemReader{*exam.exam}.read({data, size}))
        for (const auto& question : item->questions) {
            const auto node = exam.exam->newOutlineNode();
            node->setContent(question);
            exam.node()->appendChild(*node);
        }
    exam.close();
    return 0;
}
