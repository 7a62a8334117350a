#pragma once

#include "platform/os/FileSystem.h"
#include "spelling/lexicon/LexiconWriter.h"
#include "support/TempFolder.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace quillet::test {

/// Writes a lexicon of exactly these Mac OS Roman words into `path`, and answers the path.
inline std::string writeLexicon(const std::string& path, std::vector<std::string> words) {
    os::writeFile(path, spelling::lexicon::LexiconWriter{std::move(words)}.bytes());
    return path;
}

/// Words enough for several blocks: "aa0000", "aa0001", ... with varied tails so that blocks fill unevenly.
inline std::vector<std::string> manyWords(int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        std::string word = "w" + std::to_string(100000 + i * 7);
        word += std::string(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26));
        words.push_back(word);
    }
    return words;
}

} // namespace quillet::test
