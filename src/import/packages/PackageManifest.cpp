/*
 * Reads a package's manifest into plain lists of file references. Both readers parse into a local
 * document, check its root, walk to the "resources" and turn each resource into a string. The
 * elements belong to that local document, so nothing but copied text may leave a reader. The
 * lookup helpers take null and give null, which lets a path with a missing element be followed
 * without a test at each step.
 */
#include "import/packages/PackageManifest.h"

#include "import/XmlFile.h"

#include <tinyxml2.h>

#include <string_view>

namespace quillet {
namespace {

using tinyxml2::XMLElement;

constexpr std::string_view kWebCTSchema = "webct.cis";
constexpr std::string_view kManifestResource = "webct.manifest";

/// Whether an element has that name, with or without a namespace prefix ("imscp:manifest").
bool isNamed(const XMLElement* element, std::string_view name) {
    if (!element) return false;
    const std::string_view full = element->Name();
    const std::size_t colon = full.rfind(':');
    return (colon == std::string_view::npos ? full : full.substr(colon + 1)) == name;
}

// The search starts with `element` itself, so a caller that wants a later one must pass the next
// sibling.
const XMLElement* nextNamed(const XMLElement* element, std::string_view name) {
    while (element && !isNamed(element, name)) element = element->NextSiblingElement();
    return element;
}

const XMLElement* childNamed(const XMLElement* element, std::string_view name) {
    return element ? nextNamed(element->FirstChildElement(), name) : nullptr;
}

const XMLElement* manifestRoot(tinyxml2::XMLDocument& xml, ByteSpan bytes) {
    if (!parseXmlFile(xml, bytes)) return nullptr;
    const XMLElement* root = xml.RootElement();
    return isNamed(root, "manifest") ? root : nullptr;
}

/// The first "resource" and those that follow it with nothing between.
std::vector<const XMLElement*> resourcesOf(const XMLElement* resources) {
    std::vector<const XMLElement*> found;
    // The step goes to whatever element is next, and the name test then ends the run: resource,
    // resource, metadata, resource gives two.
    for (const XMLElement* resource = childNamed(resources, "resource"); isNamed(resource, "resource");
         resource = resource->NextSiblingElement())
        found.push_back(resource);
    return found;
}

/// The file that a resource names: its "file" entry, which a package may place after the resource's own metadata, or
/// else the first attribute of whatever element comes first.
MString referenceOf(const XMLElement& resource) {
    // A "file" without "href" falls through to the first child's first attribute.
    if (const XMLElement* file = childNamed(&resource, "file"); file && file->Attribute("href"))
        return MString::fromUtf8(file->Attribute("href"));
    const XMLElement* entry = resource.FirstChildElement();
    const tinyxml2::XMLAttribute* attribute = entry ? entry->FirstAttribute() : nullptr;
    return attribute ? MString::fromUtf8(attribute->Value()) : MString{};
}

bool saysManifest(const XMLElement& resource) {
    for (const tinyxml2::XMLAttribute* attribute = resource.FirstAttribute(); attribute; attribute = attribute->Next())
        if (attribute->Value() == kManifestResource) return true;
    return false;
}

// A resource that names nothing still adds an empty string, so that index 0 stays the resource
// that `firstIsManifest` speaks of.
std::vector<MString> referencesOf(const std::vector<const XMLElement*>& resources) {
    std::vector<MString> references;
    for (const XMLElement* resource : resources) references.push_back(referenceOf(*resource));
    return references;
}

} // namespace

std::optional<PackageManifest> readPackageManifest(ByteSpan bytes) {
    tinyxml2::XMLDocument xml;
    const XMLElement* root = manifestRoot(xml, bytes);
    if (!root) return std::nullopt;

    PackageManifest manifest;
    const XMLElement* schema = childNamed(childNamed(root, "metadata"), "schema");
    // `GetText` gives null for an element without text, which must not reach the comparison.
    manifest.isWebCT = schema && schema->GetText() && schema->GetText() == kWebCTSchema;

    const auto resources = resourcesOf(childNamed(root, "resources"));
    manifest.firstIsManifest = !resources.empty() && saysManifest(*resources.front());
    manifest.references = referencesOf(resources);
    return manifest;
}

std::optional<std::vector<MString>> readFileManifest(ByteSpan bytes) {
    tinyxml2::XMLDocument xml;
    const XMLElement* root = manifestRoot(xml, bytes);
    if (!root) return std::nullopt;
    const XMLElement* metadata = childNamed(root, "metadata");
    // Only a "resources" after the "metadata" counts. Without either, the result is an empty list,
    // not `nullopt`, which is kept for a bad document or root.
    const XMLElement* resources = metadata ? nextNamed(metadata->NextSiblingElement(), "resources") : nullptr;
    return referencesOf(resourcesOf(resources));
}

} // namespace quillet
