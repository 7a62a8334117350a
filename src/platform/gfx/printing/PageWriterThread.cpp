#include "platform/gfx/printing/PageWriterThread.h"

#include "platform/gfx/fonts/Typeface.h"
#include "platform/gfx/printing/PdfDocument.h"
#include "platform/os/ForkedWork.h"

#include <condition_variable>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillet::gfx {
namespace {

/// A thread that runs one task after another and is kept once started, with the fonts that its tasks opened. Like
/// Qt's other fonts, those are never destroyed.
class Worker {
public:
    Worker() : thread_([this] { serve(); }) { thread_.detach(); }

    /// False when it is busy.
    bool take(std::function<void()>& task) {
        const std::lock_guard locked{lock_};
        if (busy_) return false;
        busy_ = true;
        task_ = std::move(task);
        ready_.notify_one();
        return true;
    }

private:
    [[noreturn]] void serve() {
        for (;;) {
            std::unique_lock locked{lock_};
            ready_.wait(locked, [this] { return task_ != nullptr; });
            std::function<void()> task = std::exchange(task_, nullptr);
            locked.unlock();
            task();
            task = nullptr;
            locked.lock();
            busy_ = false;
        }
    }

    std::mutex lock_;
    std::condition_variable ready_;
    std::function<void()> task_; ///< under `lock_`, as is `busy_`
    bool busy_ = false;
    std::thread thread_;
};

struct Workers {
    std::mutex lock;
    std::vector<std::unique_ptr<Worker>> all; ///< under `lock`
};

/// Never destroyed: a worker serves until the process ends.
Workers*& workers() {
    static Workers* all = new Workers;
    return all;
}

/// A copy of the process has none of the workers' threads, and starts its own: those it was copied with are
/// abandoned, as they stood.
void forgetWorkers() {
    workers() = new Workers;
}

/// Runs the task on a worker that is idle, or on a new one.
void runOnWorker(std::function<void()> task) {
    static const bool forgets = (os::onEachForkedCopy(forgetWorkers), true);
    (void)forgets;
    Workers& pool = *workers();
    const std::lock_guard locked{pool.lock};
    for (const auto& worker : pool.all) {
        if (worker->take(task)) return;
    }
    pool.all.push_back(std::make_unique<Worker>());
    pool.all.back()->take(task);
}

ThreadFonts& fontsOfThisThread() {
    static thread_local auto* const fonts = new ThreadFonts;
    return *fonts;
}

class PdfSink final : public PageSink {
public:
    PdfSink(const PageSetup& setup, const std::string& title) : pdf_(setup, title, &fontsOfThisThread()) {}

    void add(const PageMarks& page) override {
        pdf_.beginPage();
        pdf_.draw(page);
    }
    Bytes finish() override { return pdf_.finish(); }

private:
    PdfDocument pdf_;
};

} // namespace

PageWriterThread::PageWriterThread(PageSinkMaker makeSink) {
    std::promise<void> ended;
    ended_ = ended.get_future();
    runOnWorker([this, makeSink = std::move(makeSink), ended = std::make_shared<std::promise<void>>(std::move(ended))] {
        write(makeSink);
        // The last the writer does: the owner may be gone as soon as it is told.
        ended->set_value();
    });
}

PageWriterThread::~PageWriterThread() {
    {
        const std::lock_guard locked{lock_};
        stopped_ = true;
    }
    changed_.notify_all();
    if (ended_.valid()) ended_.wait();
}

void PageWriterThread::add(PageMarks page) {
    std::vector<PageMarks> drawn;
    std::unique_lock locked{lock_};
    changed_.wait(locked, [this] { return waiting_.size() < kWaitingPages || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    waiting_.push_back(std::move(page));
    drawn.swap(drawn_);
    locked.unlock();
    changed_.notify_all();
    for (PageMarks& page : drawn) {
        if (spares_.size() == kSparePages) spares_.erase(spares_.begin());
        spares_.push_back(std::move(page));
    }
}

PageMarks PageWriterThread::blankPage() {
    if (spares_.empty()) return {};
    PageMarks page = std::move(spares_.back());
    spares_.pop_back();
    page.clear();
    return page;
}

Bytes PageWriterThread::finish() {
    {
        const std::lock_guard locked{lock_};
        lastAdded_ = true;
    }
    changed_.notify_all();
    if (ended_.valid()) ended_.get();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(made_);
}

bool PageWriterThread::next(PageMarks& page) {
    std::unique_lock locked{lock_};
    if (!page.empty()) drawn_.push_back(std::move(page));
    changed_.wait(locked, [this] { return !waiting_.empty() || lastAdded_ || stopped_; });
    if (stopped_ || waiting_.empty()) return false;
    page = std::move(waiting_.front());
    waiting_.pop_front();
    locked.unlock();
    changed_.notify_all();
    return true;
}

bool PageWriterThread::stopped() {
    const std::lock_guard locked{lock_};
    return stopped_;
}

void PageWriterThread::write(const PageSinkMaker& makeSink) {
    try {
        const std::unique_ptr<PageSink> sink = makeSink();
        PageMarks page;
        while (next(page)) sink->add(page);
        if (stopped()) return;
        Bytes made = sink->finish();
        const std::lock_guard locked{lock_};
        made_ = std::move(made);
    } catch (...) {
        {
            const std::lock_guard locked{lock_};
            failure_ = std::current_exception();
        }
        changed_.notify_all();
    }
}

PageSinkMaker pdfSink(const PageSetup& setup, const std::string& title) {
    return [setup, title] { return std::make_unique<PdfSink>(setup, title); };
}

} // namespace quillet::gfx
