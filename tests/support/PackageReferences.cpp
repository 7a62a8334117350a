#include "support/PackageReferences.h"

#include "platform/os/FileSystem.h"
#include "support/Programs.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

/// A file of a package and what it names: pictures that its texts show and files that it lists.
struct Reference {
    std::string file;
    std::string named;
    bool picture = true;
};

bool isExternal(const std::string& reference) {
    return reference.empty() || reference.starts_with("http:") || reference.starts_with("https:") ||
           reference.starts_with("#") || reference.starts_with("mailto:");
}

void referencesInMarkup(const std::string& file, const std::string& markup, std::vector<Reference>& found) {
    static const std::regex source{R"re(<(?:xhtml:)?img\b[^>]*?\bsrc\s*=\s*"([^"]*)")re", std::regex::icase};
    for (std::sregex_iterator at{markup.begin(), markup.end(), source}, end; at != end; ++at)
        found.push_back({file, (*at)[1]});
}

/// An attribute's name without its namespace prefix.
std::string_view localName(std::string_view name) {
    return name.substr(name.find(':') + 1);
}

/// An XML file of a package: its XHTML pictures, those in the HTML that its texts hold as markup or escaped, and the
/// files that a content-package manifest lists in its resources ("href", and Blackboard's "bb:file"), each taken from
/// the resource's "xml:base" as a relative reference is taken from its base: from the base's last "/" on.
void referencesInXml(const std::string& file, const tinyxml2::XMLElement* element, std::vector<Reference>& found,
                     const std::string& base = {}) {
    const std::string name = element->Name();
    std::string within = base;
    if (const char* declared = element->Attribute("xml:base"))
        within = base + std::string{declared}.substr(0, std::string{declared}.rfind('/') + 1);
    for (const auto* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        const std::string_view key = localName(attribute->Name());
        if ((name == "file" || name == "resource") && (key == "href" || key == "file"))
            found.push_back({file, within + attribute->Value(), false});
        if ((localName(name) == "img" && key == "src") || (name == "matimage" && key == "uri"))
            found.push_back({file, attribute->Value()});
    }
    if (const char* text = element->GetText()) referencesInMarkup(file, text, found);
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        referencesInXml(file, child, found, within);
}

std::vector<Reference> referencesIn(const std::string& file, const std::string& content) {
    std::vector<Reference> found;
    tinyxml2::XMLDocument document;
    if (content.starts_with("<?xml") && document.Parse(content.c_str()) == tinyxml2::XML_SUCCESS)
        referencesInXml(file, document.RootElement(), found);
    else
        referencesInMarkup(file, content, found);
    return found;
}

/// Where a relative reference leads from its base, as a URL is resolved: from the base's last "/" on, with "." and
/// ".." taken out; an absolute path stays one, and leads out of the package.
std::string resolved(const std::string& base, const std::string& reference) {
    if (reference.starts_with("/")) return reference;
    const std::string folder = base.substr(0, base.rfind('/') + 1);
    return fs::path{folder + reference}.lexically_normal().generic_string();
}

/// Where the package's pool files, by a manifest's resources, take their relative references from: the folder that
/// "baseurl" names from the package's root, or the root itself when it is empty.
std::map<std::string, std::string> baseUrlsOf(const Package& package) {
    std::map<std::string, std::string> bases;
    if (std::ranges::find(package.files, "imsmanifest.xml") == package.files.end()) return bases;
    tinyxml2::XMLDocument manifest;
    if (manifest.Parse(package.read("imsmanifest.xml").c_str()) != tinyxml2::XML_SUCCESS) return bases;
    std::vector<const tinyxml2::XMLElement*> pending{manifest.RootElement()};
    while (!pending.empty()) {
        const tinyxml2::XMLElement* element = pending.back();
        pending.pop_back();
        if (!element) continue;
        const char* base = element->Attribute("baseurl");
        const char* file = element->Attribute("file");
        if (base && file) bases[file] = *base ? std::string{base} + "/" : std::string{};
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.push_back(child);
    }
    return bases;
}

/// The package's files that a reference may lead to: a picture only where its text's base leads, a file that a
/// manifest lists from the manifest's folder or from the package's root.
std::vector<std::string> candidatesFor(const Reference& reference, const std::map<std::string, std::string>& bases) {
    if (reference.picture) {
        const auto base = bases.find(reference.file);
        return {resolved(base != bases.end() ? base->second : reference.file, reference.named)};
    }
    const std::string& named = reference.named;
    return {resolved(reference.file, named), fs::path{named}.lexically_normal().generic_string()};
}

bool isText(const std::string& name) {
    for (const char* extension : {".xml", ".dat", ".txt", ".dvml", ".vrsml", ".html", ".htm", ".qln"})
        if (name.ends_with(extension)) return true;
    return false;
}

} // namespace

std::string fileEndingIn(const Package& package, std::string_view tail) {
    for (const std::string& file : package.files)
        if (file.ends_with(tail)) return package.read(file);
    ADD_FAILURE() << "no " << tail << " in " << testing::PrintToString(package.files);
    return {};
}

Package zipPackage(const std::string& archive) {
    return {archive, filesInZip(archive), [archive](const std::string& name) {
                return outputOf("unzip", {"-p", archive, name});
            }};
}

Package folderPackage(const fs::path& folder) {
    Package package{folder};
    for (const auto& entry : fs::recursive_directory_iterator{folder})
        if (entry.is_regular_file()) package.files.push_back(fs::relative(entry.path(), folder).generic_string());
    package.read = [folder](const std::string& name) {
        const Bytes bytes = os::readFile(folder / name);
        return std::string{bytes.begin(), bytes.end()};
    };
    return package;
}

Contents contentsOf(const Package& package) {
    Contents contents;
    const std::set<std::string> held{package.files.begin(), package.files.end()};
    const std::map<std::string, std::string> bases = baseUrlsOf(package);
    for (const std::string& file : package.files) {
        if (!isText(file)) continue;
        for (const Reference& reference : referencesIn(file, package.read(file))) {
            if (isExternal(reference.named)) continue;
            const std::vector<std::string> candidates = candidatesFor(reference, bases);
            const bool found =
                std::ranges::any_of(candidates, [&](const std::string& path) { return held.contains(path); });
            if (!found) contents.missing.push_back(file + " names " + reference.named + " at " + candidates.front());
            if (!reference.picture) continue;
            ++contents.pictures;
            contents.picturesFound += found ? 1 : 0;
        }
    }
    return contents;
}

} // namespace quillet::test
