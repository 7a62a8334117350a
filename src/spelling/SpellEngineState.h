#pragma once

#include "spelling/BloomFilter.h"
#include "spelling/CharTable.h"
#include "spelling/SpellEngine.h"

#include <list>
#include <memory>
#include <optional>
#include <string>

/// What a `SpellEngine` holds; only the engine's own files see it.
namespace quillet::spelling {

struct OpenDictionary {
    std::unique_ptr<SpellDictionary> dictionary;
    std::uint32_t identifier = 0;
    std::uint16_t type = 0;
};

struct SpellEngine {
    /// Set while the context is alive.
    static constexpr std::uint32_t kAlive = 31415926;

    SpellEngine();

    /// The first dictionary, from the most recently opened, of `types` (all kinds for 0) and `mask` that is not
    /// exhausted in the current pass.
    OpenDictionary* select(std::uint32_t mask, std::uint16_t types);
    OpenDictionary* find(std::uint32_t identifier);
    /// Adds a verified word to the document dictionary, when one is open.
    void remember(std::string_view word);
    /// Whether `candidate` was offered in this pass; adds it if not.
    bool offered(std::string_view candidate);

    const CharTable& table = CharTable::shared();
    std::uint32_t tag = kAlive;
    SpellDictionary* document = nullptr;
    std::uint32_t documentIdentifier = 0;
    /// From the most recently opened.
    std::list<OpenDictionary> dictionaries;
    BloomFilter offeredFilter;
    /// The kind of suggestion dictionary in which the last checked word was found, else 0.
    std::uint16_t acceptingType = 0;
    std::uint32_t exhausted = 0;
    std::uint32_t suggesting = 0;
    bool phoneticStage = false;
    std::uint16_t matches = 0;
    std::string previousWord;
};

/// Clears the error state and answers whether the context is alive; if not, sets -11.
bool spellEnter(SpellEngine* engine);

} // namespace quillet::spelling
