/*
 * Talks to the package server in a fixed order: requestPublisher stores the publisher,
 * requestPackages needs its id, and downloadPackage looks at it to decide whether a password goes
 * along. Replies are read whole into memory and parsed as XML, while a package streams to a file
 * and moves the progress bar. A download's outcome is one number: 0 for success, a transfer code
 * below 400, or an HTTP status from 400 up. Refused passwords come back as 401, which steers the
 * password steps.
 */
#include "library/downloads/PackageServer.h"

#include "model/prefs/Preferences.h"
#include "platform/net/Http.h"
#include "util/Errors.h"
#include "util/Scrambler.h"
#include "util/files/FileChecks.h"

#include <tinyxml2.h>

#include <algorithm>

namespace quillet {
namespace {

constexpr std::size_t kPublisherReplyBytes = 32000;
constexpr std::size_t kPackageListReplyBytes = 4000000;
constexpr int kUnauthorized = 401;
constexpr int kFirstErrorStatus = 400;
constexpr int kProgressSteps = 100;
constexpr std::int32_t kPasswordKey = 0x5154;
// Looked for as an exact piece of the reply, so its quotes and spacing must match what the server
// sends.
constexpr std::string_view kNoSuchPublisher = "<error type='parameter'>Error: No such publisher</error>";

// A missing child and one without text both give an empty string; a caller that must tell them
// apart looks for the element itself.
MString textOf(const tinyxml2::XMLElement& element, const char* child) {
    const auto* found = element.FirstChildElement(child);
    const char* text = found ? found->GetText() : nullptr;
    return MString::fromUtf8(text ? text : "");
}

// A reply that is not well-formed XML leaves the document without a root, so it gets the same
// message as an empty one. A root without matching elements gives an empty list and no message.
// When `read` returns nothing the reading stops, and the records before it are kept.
template <class Record, class Read>
std::vector<Record> readElements(std::string_view reply, const char* name, Read read) {
    tinyxml2::XMLDocument document;
    document.Parse(reply.data(), reply.size());
    const auto* root = document.RootElement();
    if (!root) {
        report_error_alert("No valid root!");
        return {};
    }
    std::vector<Record> records;
    for (const auto* element = root->FirstChildElement(name); element; element = element->NextSiblingElement(name)) {
        auto record = read(*element);
        if (!record) break;
        records.push_back(std::move(*record));
    }
    return records;
}

std::string escaped(const MString& value) {
    return net::escapeQueryValue(value.toUtf8());
}

/// The message for a failed download, after the transfer's own.
void reportDownloadStatus(int result) {
    // 503 is laid to the server and 404 to the file. 401 is left out because it concerns the
    // password, and 0 matches no branch.
    if (result == 1 || (result > 1 && result < 100))
        report_error_alert("Sorry, there was a connection error. Check your internet connection and try again.");
    else if (result >= 500 && result <= 599)
        report_error_alert("Sorry, there was a server error. Please try again.");
    else if (result >= 400 && result != kUnauthorized)
        report_error_alert("Couldn't download file.");
}

/// The transfer's own message; none for a cancel.
void reportTransferError(int code) {
    switch (code) {
    case net::Done:
    case net::Cancelled: return;
    case net::CouldNotResolveProxy:
        return report_error_alert("Couldn't connect to proxy.  Check your proxy settings and try again");
    case net::CouldNotResolveHost:
    case net::CouldNotConnect:
    case net::TimedOut: return report_error_alert("Couldn't connect to server.  Try again later.");
    case net::PartialFile:
    case net::HttpError:
    case net::TooManyRedirects: return report_error_alert("Couldn't download file.");
    case net::TooLarge: return report_error_alert("The download is larger than a package can be, so it was stopped.");
    case net::DeadlinePassed:
        return report_error_alert("The download took too long and was stopped.  Try again later.");
    default: return report_error_alert("An error occured while trying to download the file.  Try again later.");
    }
}

// Each byte is two letters, 'A' to 'P' for 0 to 15, with the low half first: "BC" gives 1 + 2 * 16
// = 33. The order must agree with bytesToLetters, or remembered passwords no longer read back. A
// last letter without a partner is dropped.
Bytes lettersToBytes(const std::string& letters) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < letters.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(((letters[i] - 'A') & 0xF) | (((letters[i + 1] - 'A') & 0xF) << 4)));
    return bytes;
}

} // namespace

std::vector<PublisherRecord> parsePublisherReply(std::string_view reply) {
    return readElements<PublisherRecord>(reply, "publisher", [](const tinyxml2::XMLElement& element) {
        const auto attribute = [&](const char* name) {
            const char* value = element.Attribute(name);
            return MString::fromUtf8(value ? value : "");
        };
        // Always a record, so a publisher with missing attributes gets empty strings and does not
        // end the list.
        return std::optional{
            PublisherRecord{.id = attribute("id"),
                            .name = attribute("name"),
                            .needsDownloadPassword = element.FirstChildElement("downloadpassword") != nullptr}};
    });
}

std::vector<PackageRecord> parsePackageReply(std::string_view reply) {
    return readElements<PackageRecord>(
        reply, "package", [](const tinyxml2::XMLElement& element) -> std::optional<PackageRecord> {
            // Only the elements must be there; an empty one passes and gives an empty string.
            for (const char* part : {"title", "description", "location"})
                if (!element.FirstChildElement(part)) return std::nullopt;
            return PackageRecord{textOf(element, "title"), textOf(element, "description"), textOf(element, "location")};
        });
}

// The last page may be short: of 45 packages, page 3 starts at index 40 and holds min(20, 5) = 5.
// An empty list has no pages, so even page 1 is refused before any iterator is formed.
std::vector<PackageRecord> PackagePages::page(int number) const {
    if (number < 1 || number > pageCount()) return {};
    const auto first = packages_.begin() + (number - 1) * kPageSize;
    return {first, first + std::min(kPageSize, static_cast<int>(packages_.end() - first))};
}

std::optional<PackageRecord> PackagePages::packageAt(int page, int row) const {
    // Pages and rows count from 1, so page 2, row 3 is index 20 + 2 = 22. The row is checked on
    // its own as well, since row 21 of page 1 would otherwise give the first package of page 2.
    const int index = (page - 1) * kPageSize + (row - 1);
    if (row < 1 || row > kPageSize || index < 0 || index >= packageCount()) return std::nullopt;
    return packages_[static_cast<std::size_t>(index)];
}

MString packageServerAddress() {
    return getPreferenceString(Pref::PackageServerUrl);
}

// Undoes rememberDownloadPassword step by step: letters to bytes, then unscrambled with the same
// key, then read as UTF-8. A change to the key or the steps on one side makes stored passwords
// unreadable.
MString rememberedDownloadPassword() {
    const std::string letters = getPreferenceString(Pref::DownloadPassword).toUtf8();
    Bytes bytes = lettersToBytes(letters);
    unscrambleBytes(bytes, kPasswordKey);
    return MString::fromUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void rememberDownloadPassword(const MString& password) {
    const std::string text = password.toUtf8();
    Bytes bytes(text.begin(), text.end());
    scrambleBytes(bytes, kPasswordKey);
    // Scrambled bytes need not be valid UTF-8, so the setting holds them as letters.
    setPreferenceString(Pref::DownloadPassword, MString::fromUtf8(bytesToLetters(bytes)));
}

void forgetDownloadPassword() {
    setPreferenceString(Pref::DownloadPassword, {});
}

// A given code is used even when it is empty, and requestPublisher then refuses it; the setting is
// read only when none is given.
PackageServer::PackageServer(MString address, std::optional<MString> publisherCode)
    : address_(std::move(address)),
      publisherCode_(publisherCode ? *publisherCode : getPreferenceString(Pref::LibraryDownloadsUrl)) {}

// The buffer has its full capacity before the request and is cut to the length received. A
// negative length is a failure, while an empty reply is still a reply and goes on to the parser.
std::optional<std::string> PackageServer::fetch(const std::string& url, std::size_t capacity) const {
    std::string reply(capacity, '\0');
    const std::int64_t length = net::fetchToBuffer(url, std::as_writable_bytes(std::span{reply}));
    if (length < 0) return std::nullopt;
    reply.resize(static_cast<std::size_t>(length));
    return reply;
}

bool PackageServer::requestPublisher() {
    // Cleared first, so that a failed request does not leave an earlier publisher in use for
    // requestPackages.
    publisher_.reset();
    if (publisherCode_.isEmpty()) {
        report_error_alert("Publisher undeclared.");
        return false;
    }
    const auto reply = fetch(address_.toUtf8() + "/cgi-bin/get_publishers.pl?publisher=" + escaped(publisherCode_),
                             kPublisherReplyBytes);
    if (!reply) {
        report_error_alert("There was a problem trying to contact the server.");
        return false;
    }
    // Checked before parsing because this reply is itself well-formed XML: it would parse to an
    // empty list, and the user would not learn why.
    if (reply->find(kNoSuchPublisher) != std::string::npos) {
        report_error_alert("The specified publisher could not be found.");
        return false;
    }
    const auto publishers = parsePublisherReply(*reply);
    if (!publishers.empty()) publisher_ = publishers.front();
    return publisher_.has_value();
}

// Needs a successful requestPublisher first, because the query carries the id from the server's
// answer and not the configured code. A reply that cannot be parsed gives an empty list, not
// nothing.
std::optional<std::vector<PackageRecord>> PackageServer::requestPackages(const MString& searchWords) {
    if (!publisher_) return std::nullopt;
    const std::string url =
        address_.toUtf8() + "/cgi-bin/list_packages.pl?publisher=" + escaped(publisher_->id) +
        "&password=&search=" + net::escapeQueryValue(searchWords.toUtf8(), net::QueryEscaping::LettersAndDigitsOnly);
    const auto reply = fetch(url, kPackageListReplyBytes);
    if (!reply) {
        report_error_alert("There was a problem trying to contact the server.");
        return std::nullopt;
    }
    return parsePackageReply(*reply);
}

int PackageServer::download(const std::string& url, const MString& zipPath, Progress& progress) const {
    // The bar counts hundredths of the whole once the server has said how large it is.
    std::int64_t total = 0;
    int shown = 0;
    // With 500 of 2000 bytes arrived, 25 steps are due, and only those not yet shown are made. A
    // new total starts the bar again from zero. While the size is unknown no step is due, but the
    // tick and the check for a cancel still happen.
    const auto follow = [&](std::int64_t size, std::int64_t arrived) {
        if (size > 0 && size != total) {
            total = size;
            shown = 0;
            progress.setStepCount(kProgressSteps);
        }
        for (const auto due = total > 0 ? std::min<std::int64_t>(arrived * kProgressSteps / total, kProgressSteps) : 0;
             shown < due; ++shown)
            progress.step();
        progress.tick();
        return progress.isCancelled();
    };
    // A copy, because `follow` refers to locals of this call and must not stay behind in
    // `limits_`.
    net::TransferOptions options = limits_;
    options.progress = follow;
    const int result = net::downloadToFile(url, toSystemPath(zipPath), options);
    // What follows, a message or the installing and its questions, would show beneath a bar that no longer moves.
    progress.pause();
    // From 400 up the result is an HTTP status, which reportTransferError would take for an
    // unknown code and answer with its general message.
    if (result != net::CannotCreateFile && result < kFirstErrorStatus) reportTransferError(result);
    if (result != kUnauthorized) reportDownloadStatus(result);
    return result;
}

bool PackageServer::downloadPackage(const PackageRecord& package, const MString& zipPath,
                                    const PasswordQuestion& askPassword, Progress& progress) {
    const std::string location = package.location.toUtf8();
    if (!publisher_ || !publisher_->needsDownloadPassword) return download(location, zipPath, progress) == 0;

    // The server reads the password from the query, so it travels there; it is sent to no other place.
    const auto withPassword = [&](const MString& password) { return location + "&password=" + escaped(password); };
    // The remembered password gets one try. Only a 401 counts against it; after a lost connection
    // or a server error it stays remembered for the next download.
    if (const MString remembered = rememberedDownloadPassword(); !remembered.isEmpty()) {
        const int result = download(withPassword(remembered), zipPath, progress);
        if (result != kUnauthorized) return result == 0;
        report_error_alert("Your existing download password is no longer valid.");
        forgetDownloadPassword();
    }
    // Ends at Cancel or at the first result other than 401, since asking for another password
    // would not cure a different failure. The password is stored only after a result of 0, so a
    // mistyped one is not kept.
    while (const auto entered = askPassword()) {
        const int result = download(withPassword(*entered), zipPath, progress);
        if (result == 0) rememberDownloadPassword(*entered);
        if (result != kUnauthorized) return result == 0;
        report_error_alert("Invalid password. Try again or contact your publisher.");
    }
    return false;
}

} // namespace quillet
