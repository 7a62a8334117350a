// The practice test of 1,000 questions, beside the same export on a disk that syncs nothing until the one sync of the
// whole folder at the end: what the syncs of its many files still cost.

#include "export/html/HtmlTestFolder.h"
#include "model/base/Progress.h"
#include "model/sets/MExam.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace quillet {
namespace {

constexpr int kQuestions = 1000;

struct PracticeTest : test::ModelEnvironment {
    PracticeTest() {
        for (int number = 1; number <= kQuestions; ++number) {
            const MString n{number};
            quiz.add({.text = MString::concat("Which of these is answer ", n, "?"),
                      .answers = {MString::concat("*", n, ".1"), MString::concat(n, ".2"), MString::concat(n, ".3"),
                                  MString::concat(n, ".4")}});
        }
        os::createFolders(exams.toUtf8());
    }

    test::TestExam quiz{pathOf("Quiz.tst")};
    const MString exams = pathOf("exams");
};

/// Passes everything on to the disk but the syncs of single files.
class UnsyncedDisk final : public os::FileSystem {
public:
    UnsyncedDisk() : disk_(os::exchangeFileSystem(*this)) {}
    ~UnsyncedDisk() override { os::exchangeFileSystem(disk_); }

    std::unique_ptr<os::File> open(const std::string& path, os::OpenMode mode) override {
        return std::make_unique<UnsyncedFile>(disk_.open(path, mode));
    }
    void rename(const std::string& from, const std::string& to) override { disk_.rename(from, to); }
    void remove(const std::string& path) override { disk_.remove(path); }
    void createFolder(const std::string& path) override { disk_.createFolder(path); }

private:
    class UnsyncedFile final : public os::File {
    public:
        explicit UnsyncedFile(std::unique_ptr<os::File> file) : file_(std::move(file)) {}
        std::size_t read(std::uint64_t position, std::span<std::uint8_t> buffer) override {
            return file_->read(position, buffer);
        }
        void write(std::uint64_t position, ByteSpan data) override { file_->write(position, data); }
        std::uint64_t length() const override { return file_->length(); }
        void setLength(std::uint64_t length) override { file_->setLength(length); }
        void flush() override {}

    private:
        std::unique_ptr<os::File> file_;
    };

    os::FileSystem& disk_;
};

void exportPractice(benchmark::State& state, PracticeTest& test) {
    // Once untimed, so that each timed export replaces one, and the disk has taken what the set-up wrote.
    writeHtmlPracticeTest(*test.quiz.exam, test.exams, "Quiz", "quiz", noProgress());
    for (auto _ : state)
        if (!writeHtmlPracticeTest(*test.quiz.exam, test.exams, "Quiz", "quiz", noProgress()))
            state.SkipWithError("not exported");
}

void practice(benchmark::State& state) {
    PracticeTest test;
    exportPractice(state, test);
}

void practiceBase(benchmark::State& state) {
    PracticeTest test;
    const UnsyncedDisk unsynced;
    exportPractice(state, test);
}

BENCHMARK(practice)->Name("export/practice")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(practiceBase)->Name("export/practice/base")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace quillet
