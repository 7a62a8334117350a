#pragma once

#include "delivery/stored/StoredFiles.h"

#include <string>
#include <vector>

/// A test published for delivery, as the records keep it under a course: its options under "KVCFG", and under
/// "KVTEST" one test file per version (N.KVA, N.KVB and on) and an optional note (N.NTE).
namespace quillet {

inline constexpr const char* kOptionsSection = "KVCFG";
inline constexpr const char* kTestsSection = "KVTEST";
inline constexpr int kMostVersions = 10;
/// So that a version's name, with ".KVA", fits a stored file's 31 characters.
inline constexpr int kLongestPublicationName = 27;

struct Publication {
    std::string course;
    std::string name;
    TestDeliveryOptions options;
    std::string note; ///< Empty for none.
    std::vector<std::string> versionFiles;
};

/// N.KVA for version 1, N.KVB for version 2.
[[nodiscard]] std::string versionFileName(const std::string& name, int version);

/// What became of a publication: true when it was stored.
struct PublicationStored {
    bool stored = false;
    bool busy = false; ///< Another station held the records past the busy wait.
    explicit operator bool() const { return stored; }
};

/// Replaces whatever is published under the course and name with this publication, in one transaction: after a
/// failure the earlier publication is whole. The records must be open.
PublicationStored storePublication(const Publication& publication);

/// The versions stored under the course and name, in order.
[[nodiscard]] int countStoredVersions(const std::string& course, const std::string& name);

} // namespace quillet
