// Takes the input as a testbank file from elsewhere, opens it for reading and reads every question with its texts, as
// the windows do: it may be refused, and a text that a damaged file names but lacks comes back empty, but nothing
// else.

#include "model/documents/MBookDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/User.h"
#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "support/ModelFixture.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::ModelEnvironment environment;
    kit::setUser(nullptr);

    const MString path = environment.pathOf("Received.BOK");
    os::writeFile(path.toUtf8(), {data, size});
    try {
        const auto document = openTestbankForReading(path, false);
        if (!document) return 0;
        const auto top = document->findBook()->getTopNode();
        if (!top) return 0;
        NodeList leaves;
        top->collectContentNodes(leaves);
        for (const auto& leaf : leaves)
            if (const auto question = leaf->getQuestion()) {
                if (const auto text = question->getText()) static_cast<void>(text->getPlainText());
                // What every answer has: callers take it as there.
                for (const auto& answer : question->getAnswers()) static_cast<void>(answer->getText()->getPlainText());
            }
    } catch (const Failure&) {
    }
    return 0;
}
