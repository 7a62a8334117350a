#include "support/PackageReferences.h"

#include "platform/os/FileSystem.h"
#include "support/Programs.h"

#include <tinyxml2.h>

#include <algorithm>
#include <regex>
#include <set>

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

/// Vista files the content folder of a package among the course's imported resources, under the package's name.
constexpr const char* kVistaResources = "/webct/RelativeResourceManager/Template/Imported_Resources/";
/// A DVML package keeps its pictures in "medialib", which the learning system files under a chapter's number.
const std::regex kDvmlMedia{R"(^media/\d+/)"};

/// A file of a package and what it names: pictures that its texts show and files that it lists.
struct Reference {
    std::string file;
    std::string named;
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
            found.push_back({file, within + attribute->Value()});
        if (localName(name) == "img" && key == "src") found.push_back({file, attribute->Value()});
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

/// The package's file that a reference leads to, as its learning system resolves it: from the referring file's folder
/// or from the package's root.
std::vector<std::string> candidatesFor(const Reference& reference) {
    std::string named = reference.named;
    if (named.starts_with(kVistaResources)) {
        const std::string rest = named.substr(std::string_view{kVistaResources}.size());
        return {"x-webct-vista-v0/" + rest.substr(rest.find('/') + 1)};
    }
    if (std::regex_search(named, kDvmlMedia)) return {std::regex_replace(named, kDvmlMedia, "medialib/")};
    const fs::path beside = fs::path{reference.file}.parent_path() / named;
    return {beside.lexically_normal().generic_string(), fs::path{named}.lexically_normal().generic_string()};
}

bool isText(const std::string& name) {
    for (const char* extension : {".xml", ".dat", ".txt", ".dvml", ".vrsml", ".html", ".htm", ".qln"})
        if (name.ends_with(extension)) return true;
    return false;
}

} // namespace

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
    for (const std::string& file : package.files) {
        if (!isText(file)) continue;
        for (const Reference& reference : referencesIn(file, package.read(file))) {
            if (isExternal(reference.named)) continue;
            const std::vector<std::string> candidates = candidatesFor(reference);
            if (std::ranges::none_of(candidates, [&](const std::string& path) { return held.contains(path); }))
                contents.missing.push_back(file + " names " + reference.named);
            const std::string_view named = reference.named;
            if (named.ends_with(".gif") || named.ends_with(".jpg") || named.ends_with(".png")) ++contents.pictures;
        }
    }
    return contents;
}

} // namespace quillet::test
