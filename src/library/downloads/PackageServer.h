#pragma once

#include "model/base/Progress.h"
#include "platform/net/Http.h"
#include "util/MString.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

/// The publisher package server: who the configured publisher is, which testbank packages it offers, and the download
/// of one package, with the publisher's download password when it asks for one. Each request is one GET, made while
/// the caller waits; every failure has been reported to the user when these return.
namespace quillet {

struct PublisherRecord {
    MString id, name;
    bool needsDownloadPassword = false;

    bool operator==(const PublisherRecord&) const = default;
};

struct PackageRecord {
    MString title, description;
    MString location; ///< The full address of the package's zip file.

    bool operator==(const PackageRecord&) const = default;
};

/// Each "publisher" element of the root; one with a "downloadpassword" child element asks for the password.
[[nodiscard]] std::vector<PublisherRecord> parsePublisherReply(std::string_view reply);
/// Each "package" element of the root, up to the first that lacks its title, description or location.
[[nodiscard]] std::vector<PackageRecord> parsePackageReply(std::string_view reply);

/// A list of packages shown a page at a time, from page 1.
class PackagePages {
public:
    static constexpr int kPageSize = 20;

    explicit PackagePages(std::vector<PackageRecord> packages = {}) : packages_(std::move(packages)) {}

    [[nodiscard]] int packageCount() const { return static_cast<int>(packages_.size()); }
    [[nodiscard]] int pageCount() const { return (packageCount() + kPageSize - 1) / kPageSize; }
    /// Empty for a page outside the list.
    [[nodiscard]] std::vector<PackageRecord> page(int number) const;
    /// The package of a row (from 1) of a page; nothing outside the list.
    [[nodiscard]] std::optional<PackageRecord> packageAt(int page, int row) const;

private:
    std::vector<PackageRecord> packages_;
};

/// The scheme and host that every request path is appended to: the installation's "package server" setting, empty by
/// default, which leaves the download page without a server.
[[nodiscard]] MString packageServerAddress();

/// The download password as the settings keep it, scrambled; and back.
[[nodiscard]] MString rememberedDownloadPassword();
void rememberDownloadPassword(const MString& password);
void forgetDownloadPassword();

class PackageServer {
public:
    /// Asks for a password; nothing for Cancel.
    using PasswordQuestion = std::function<std::optional<MString>()>;

    /// The publisher code is the setting's unless one is given.
    explicit PackageServer(MString address = packageServerAddress(), std::optional<MString> publisherCode = {});

    /// A transfer gives up when the server sends nothing for this long.
    void setStallSeconds(long seconds) { limits_.stallSeconds = seconds; }
    /// How slow, how long and how large a download may be; its progress is the caller's of `downloadPackage`.
    void setLimits(const net::TransferOptions& limits) { limits_ = limits; }

    /// True when the publisher is known afterwards.
    bool requestPublisher();
    [[nodiscard]] const std::optional<PublisherRecord>& publisher() const { return publisher_; }

    /// All packages, or those that match the words; nothing when the server could not be asked.
    [[nodiscard]] std::optional<std::vector<PackageRecord>> requestPackages(const MString& searchWords = {});

    /// Downloads the package into `zipPath`. A publisher that asks for the password gets the remembered one, or else
    /// what `askPassword` gives, until the server takes it; a taken password is remembered, and a refused
    /// remembered one forgotten. `progress` is told the bytes, and may cancel; it is paused when the transfer ends.
    bool downloadPackage(const PackageRecord& package, const MString& zipPath, const PasswordQuestion& askPassword,
                         Progress& progress = noProgress());

private:
    [[nodiscard]] std::optional<std::string> fetch(const std::string& url, std::size_t capacity) const;
    /// 0 on success, else the transfer's result, which has been reported unless it is 401.
    int download(const std::string& url, const MString& zipPath, Progress& progress) const;

    MString address_;
    MString publisherCode_;
    std::optional<PublisherRecord> publisher_;
    net::TransferOptions limits_;
};

} // namespace quillet
