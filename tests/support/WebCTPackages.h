#pragma once

#include "platform/os/Bytes.h"

#include <string>
#include <vector>

namespace quillet::test {

/// A WebCT export package made by hand: a package manifest, and for each item a question manifest, the item and a
/// file manifest of its pictures.
class WebCTPackageBuilder {
public:
    /// `vista` marks the first resource as a question manifest; otherwise an assessment comes first, as Campus
    /// Edition writes it.
    explicit WebCTPackageBuilder(bool vista = true, std::string schema = "webct.cis");

    /// `pictures` are references as the file manifest writes them; add their files with `file`.
    WebCTPackageBuilder& item(std::string xml, std::vector<std::string> pictures = {});
    /// An item reference of its own: `reference`, and the file manifests after it, are written into the question
    /// manifest as they stand.
    WebCTPackageBuilder& itemAt(std::string reference, const std::vector<std::string>& fileManifests = {});
    WebCTPackageBuilder& file(std::string name, Bytes content);
    WebCTPackageBuilder& file(std::string name, const std::string& content);

    /// Writes the zip archive.
    void write(const std::string& path) const;

private:
    std::string manifest() const;

    bool vista_;
    std::string schema_;
    std::vector<std::string> questionManifests_;
    std::vector<std::pair<std::string, Bytes>> files_;
};

/// An item of that WebCT type: its metadata, then `body` (presentation, processing and feedback).
std::string qtiItem(const std::string& type, const std::string& body, const std::string& metadata = {});

/// Markup written as the text of an XML element: "<", ">" and "&" escaped.
std::string escapedXml(const std::string& markup);
/// A QTI material of one HTML text, its markup escaped.
std::string qtiMaterial(const std::string& html);

/// A small picture file.
Bytes pngPicture(int width = 4, int height = 3);

} // namespace quillet::test
