#pragma once

#include "objectstore/CDbFormat.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quillet {

/// Stands for the program towards the store. The program makes one instance of its own subclass at start-up,
/// registers its classes (CDbClassInfo::registerClass), and keeps it until the last store is gone.
/// A later host replaces an earlier one; destroying the current host empties the class registry.
class CDbHost {
public:
    enum class Notice { ConversionBegins = 256, ConversionEnds = 257, ReindexingBegins = 512, ReindexingEnds = 513 };
    using ActionID = std::uint32_t;

    CDbHost();
    virtual ~CDbHost();
    CDbHost(const CDbHost&) = delete;
    CDbHost& operator=(const CDbHost&) = delete;

    /// The program's host, or a plain one while it has none.
    static CDbHost& current();

    /// The version that new and converted files get.
    [[nodiscard]] virtual std::uint32_t getCurrentFileVersion() const { return kCurrentFileVersion; }

    /// The descriptor for the two version words of a file header; null when either is unknown.
    [[nodiscard]] const CDbFormat* getFormat(std::uint32_t formatVersion, std::uint32_t fileVersion);

    /// Hears of the stages of a file conversion.
    virtual void notify(Notice) {}

    /// Queues work that must wait until no index is being changed. The next commit runs it, newest first.
    ActionID deferAction(std::function<void()> action);
    void cancelAction(ActionID id);
    void runDeferredActions();

protected:
    /// Makes the descriptor that getFormat keeps. Asked once per pair, and only for known format versions.
    [[nodiscard]] virtual std::unique_ptr<CDbFormat> makeFormat(std::uint32_t formatVersion,
                                                                std::uint32_t fileVersion) const;

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<CDbFormat>> formats_;
    std::vector<std::pair<ActionID, std::function<void()>>> deferred_;
    ActionID lastAction_ = 0;
};

} // namespace quillet
