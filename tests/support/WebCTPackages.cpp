/*
 * Builds small course-export archives from strings, in memory until the last step. Adding an item
 * queues its files in files_ and the path of its question manifest in questionManifests_; write()
 * then derives the package manifest from that second list and zips it ahead of the queued files.
 * The free functions make item XML and picture bytes to pass in. Apart from escapedXml() and what
 * goes through it, text is joined into the XML as it is, so it must already be escaped where the
 * markup needs it.
 */
#include "support/WebCTPackages.h"

#include "platform/gfx/ImageFile.h"
#include "util/packing/ZipArchive.h"

#include <stdexcept>

namespace quillet::test {
namespace {

std::string resource(const std::string& identifier, const std::string& href, const std::string& type = "webcontent") {
    return "<resource identifier=\"" + identifier + "\" type=\"" + type + "\"><file href=\"" + href + "\"/></resource>";
}

std::string manifestOf(const std::string& metadata, const std::string& resources) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest identifier=\"m\"><metadata>" + metadata +
           "</metadata><organizations/><resources>" + resources + "</resources></manifest>";
}

} // namespace

WebCTPackageBuilder::WebCTPackageBuilder(bool vista, std::string schema) : vista_(vista), schema_(std::move(schema)) {
    // manifest() lists this name under the same condition, so the two must change together.
    if (!vista_) file("assessment.xml", std::string{"<questestinterop><assessment title=\"Quiz\"/></questestinterop>"});
}

WebCTPackageBuilder& WebCTPackageBuilder::item(std::string xml, std::vector<std::string> pictures) {
    // Items from item() and itemAt() share one count, so their manifests don't collide: item,
    // itemAt, item gives q1, q2 and q3, with item files 1 and 3.
    const std::string number = std::to_string(questionManifests_.size() + 1);
    const std::string item = "items/item" + number + ".xml";
    file(item, xml);
    std::string resources = resource("i" + number, item);
    if (!pictures.empty()) {
        std::string listed;
        // The pictures of an item all carry the identifier "p"; the href alone tells them apart.
        for (const std::string& picture : pictures) listed += resource("p", picture);
        const std::string files = "files/files" + number + ".xml";
        file(files, manifestOf("<schema>files</schema>", listed));
        resources += resource("f" + number, files);
    }
    const std::string manifest = "questions/q" + number + ".xml";
    file(manifest, manifestOf("<schema>question</schema>", resources));
    questionManifests_.push_back(manifest);
    return *this;
}

// Queues the question manifest alone. Nothing checks that the references lead anywhere, so a file
// that should exist has to be added with file().
WebCTPackageBuilder& WebCTPackageBuilder::itemAt(std::string reference, const std::vector<std::string>& fileManifests) {
    const std::string manifest = "questions/q" + std::to_string(questionManifests_.size() + 1) + ".xml";
    std::string resources = resource("i", reference);
    for (const std::string& listing : fileManifests) resources += resource("f", listing);
    file(manifest, manifestOf("<schema>question</schema>", resources));
    questionManifests_.push_back(manifest);
    return *this;
}

// Names are not compared: one that is given twice is queued twice, and write() hands both to the
// archive in that order.
WebCTPackageBuilder& WebCTPackageBuilder::file(std::string name, Bytes content) {
    files_.emplace_back(std::move(name), std::move(content));
    return *this;
}

WebCTPackageBuilder& WebCTPackageBuilder::file(std::string name, const std::string& content) {
    return file(std::move(name), Bytes(content.begin(), content.end()));
}

std::string WebCTPackageBuilder::manifest() const {
    std::string resources = vista_ ? "" : resource("a", "assessment.xml", "imsqti_xmlv1p1");
    // Identifiers count from 0 while the file names count from 1, so "q0" refers to
    // questions/q1.xml.
    for (std::size_t index = 0; index < questionManifests_.size(); ++index)
        resources += "<resource identifier=\"q" + std::to_string(index) + "\" type=\"webct.manifest\"><file href=\"" +
                     questionManifests_[index] + "\"/></resource>";
    return manifestOf("<schema>" + schema_ + "</schema><schemaversion>1.1</schemaversion>", resources);
}

void WebCTPackageBuilder::write(const std::string& path) const {
    ZipArchive zip{MString::fromUtf8(path), ZipArchive::Record::EveryName};
    const std::string manifest = this->manifest();
    bool written = zip.addData(Bytes(manifest.begin(), manifest.end()), "imsmanifest.xml");
    // After the first failure no further entry is added, and close() is not called either; write()
    // goes straight to the exception.
    for (const auto& [name, content] : files_) written = written && zip.addData(content, MString::fromUtf8(name));
    if (!written || !zip.close()) throw std::runtime_error("cannot write " + path);
}

// `metadata` lands beside the question type field, so it has to consist of whole qtimetadatafield
// elements.
std::string qtiItem(const std::string& type, const std::string& body, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><questestinterop><item ident=\"x\"><itemmetadata>"
           "<qtimetadata><qtimetadatafield><fieldlabel>wct_questiontype</fieldlabel><fieldentry>" +
           type + "</fieldentry></qtimetadatafield>" + metadata + "</qtimetadata></itemmetadata>" + body +
           "</item></questestinterop>";
}

// Works in one pass, so the ampersand of an entity just written is not escaped again, but one
// already in the input is. Quotes stay as they are, which suits element text and not attribute
// values.
std::string escapedXml(const std::string& markup) {
    std::string escaped;
    for (const char c : markup)
        escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return escaped;
}

std::string qtiMaterial(const std::string& html) {
    return "<material><mattext texttype=\"text/html\">" + escapedXml(html) + "</mattext></material>";
}

Bytes pngPicture(int width, int height) {
    return gfx::writeImage(gfx::Image{{width, height}, gfx::kBlackPixel}, gfx::ImageEncoding::Png);
}

} // namespace quillet::test
