/*
 * Finds resource files by kind and name and reads the JSON ones. An index of the resource folder
 * is made on first use and grows through addResourceFolder(); findResource() looks up a path in
 * it, and loadResource() and loadJson() read the file behind it. A Description then takes one JSON
 * object apart key by key, and a fault in a key ends in fail(), which throws with the file's name.
 */
#include "platform/kit/Resources.h"

#include "platform/kit/loader/Description.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"

#include <QJsonDocument>

#include <algorithm>
#include <map>

namespace quillet::kit {

namespace {

constexpr std::pair<ResourceKind, std::string_view> kSuffixes[] = {
    {ResourceKind::Window, ".window.json"},   {ResourceKind::Part, ".part.json"}, {ResourceKind::Menu, ".menu.json"},
    {ResourceKind::Strings, ".strings.json"}, {ResourceKind::Text, ".txt"},       {ResourceKind::Icon, ".svg"},
};

std::string_view suffixOf(ResourceKind kind) {
    // The result is not compared with the end, so a new ResourceKind needs its entry in kSuffixes.
    return std::ranges::find(kSuffixes, kind, &std::pair<ResourceKind, std::string_view>::first)->second;
}

struct Entry {
    std::string name;
    std::string path;
};
using IndexKey = std::pair<ResourceKind, QString>;
/// Of several entries with one key, the last counts.
using Index = std::multimap<IndexKey, Entry>;

// Lower case on both sides makes names match whatever their case, through QString also for letters
// beyond ASCII.
IndexKey keyOf(ResourceKind kind, std::string_view name) {
    return {kind, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower()};
}

void addFolder(Index& index, const std::string& folder) {
    if (!os::isFolder(folder)) return;
    for (const os::FolderEntry& entry : os::listFolder(folder)) {
        const std::string path = os::joinPath(folder, entry.name);
        // Linked folders are not entered, since a link to a folder further up would lead round in
        // circles. The subfolder does not become part of the name, so the whole tree shares one
        // set of names.
        if (entry.isFolder && !entry.isLink) addFolder(index, path);
        for (const auto& [kind, suffix] : kSuffixes) {
            if (entry.isFolder || !entry.name.ends_with(suffix)) continue;
            // Page.window.json is entered as Page, of the kind Window.
            const std::string name = entry.name.substr(0, entry.name.size() - suffix.size());
            index.emplace(keyOf(kind, name), Entry{name, path});
        }
    }
}

Index& index() {
    // Made by the first call and kept, so a file that is put into the folder later is not found
    // until addResourceFolder() reads its folder.
    static Index found = [] {
        Index own;
        addFolder(own, os::resourceFolder());
        return own;
    }();
    return found;
}

QJsonDocument loadJson(ResourceKind kind, std::string_view name) {
    const QByteArray text = QByteArray::fromStdString(loadResource(kind, name));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError) return document;
    // The line is one more than the newlines before the fault. findResource() has a path here, as
    // loadResource() would have thrown without one.
    throw ResourceError(*findResource(kind, name), "line " + std::to_string(text.left(error.offset).count('\n') + 1) +
                                                       ": " + error.errorString().toStdString());
}

} // namespace

// Without a slash rfind() gives npos, and npos + 1 is 0, so a bare file name stays whole.
ResourceError::ResourceError(std::string_view file, std::string_view fault, std::source_location where)
    : Error(BadResource, std::string{file.substr(file.rfind('/') + 1)} + ": " + std::string{fault}, where) {}

std::optional<std::string> findResource(ResourceKind kind, std::string_view name) {
    const auto [first, end] = index().equal_range(keyOf(kind, name));
    // A multimap keeps equal keys in the order they were added, so the last of the range is the
    // newest and hides the others.
    return first == end ? std::nullopt : std::optional{std::prev(end)->second.path};
}

// A name that was indexed several times is listed as often, spelled as in the file names.
std::vector<std::string> resourceNames(ResourceKind kind) {
    std::vector<std::string> names;
    for (const auto& [key, entry] : index())
        if (key.first == kind) names.push_back(entry.name);
    return names;
}

// index() reads the resource folder first, even if this is the first call, so the entries added
// here come later and win.
void addResourceFolder(const std::string& folder) {
    addFolder(index(), folder);
}

std::string loadResource(ResourceKind kind, std::string_view name) {
    const std::optional<std::string> path = findResource(kind, name);
    if (!path) throw ResourceError(std::string{name}.append(suffixOf(kind)), "there is no such resource");
    const auto bytes = os::readFile(*path);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::u16string> loadStrings(std::string_view name) {
    const QJsonDocument document = loadJson(ResourceKind::Strings, name);
    const QJsonArray list = document.array();
    // array() is empty when the document is something else, and all_of() is true for an empty
    // list, so isArray() has to be asked as well.
    if (!document.isArray() ||
        !std::all_of(list.begin(), list.end(), [](const QJsonValue& each) { return each.isString(); }))
        throw ResourceError(*findResource(ResourceKind::Strings, name), "it must hold a list of strings");
    std::vector<std::u16string> strings;
    for (const QJsonValue& each : list) strings.push_back(each.toString().toStdU16String());
    return strings;
}

// whole_ is declared before object_, so it is copied before the object is moved on. It stays
// complete for fail() while object_ loses the keys that are read.
Description::Description(std::string file, QJsonObject object)
    : file_(std::move(file)), whole_(object), object_(std::move(object)) {}

Description Description::load(ResourceKind kind, std::string_view name) {
    const QJsonDocument document = loadJson(kind, name);
    const std::string file = *findResource(kind, name);
    if (!document.isObject()) throw ResourceError(file, "it must hold an object");
    return {file, document.object()};
}

Description Description::inner(const QJsonValue& value) const {
    if (!value.isObject()) fail("an entry must be an object");
    return {file_, value.toObject()};
}

std::optional<std::string> Description::string(const char* key) {
    if (!has(key)) return std::nullopt;
    const QJsonValue value = take(key);
    if (!value.isString()) fail(quoted(key) + " must be a string");
    return value.toString().toStdString();
}

std::string Description::icon(const char* key) {
    const std::string name = string(key).value_or("");
    if (!name.empty() && !findResource(ResourceKind::Icon, name)) fail("there is no icon " + name + ".svg");
    return name;
}

std::optional<int> Description::integer(const char* key) {
    if (!has(key)) return std::nullopt;
    const QJsonValue value = take(key);
    // toInt() gives 0 for a number that is not whole, so 2.5 is refused because 0 differs from it.
    if (!value.isDouble() || value.toInt() != value.toDouble()) fail(quoted(key) + " must be a whole number");
    return value.toInt();
}

int Description::requiredInteger(const char* key) {
    if (!has(key)) fail(quoted(key) + " is missing");
    // There is a value to dereference: the key is present, and one of the wrong type throws.
    return *integer(key);
}

std::optional<bool> Description::flag(const char* key) {
    if (!has(key)) return std::nullopt;
    const QJsonValue value = take(key);
    if (!value.isBool()) fail(quoted(key) + " must be true or false");
    return value.toBool();
}

QJsonArray Description::list(const char* key) {
    if (!has(key)) return {};
    const QJsonValue value = take(key);
    if (!value.isArray()) fail(quoted(key) + " must be a list");
    return value.toArray();
}

std::vector<double> Description::numbers(const char* key, int count) {
    if (!has(key)) return {};
    std::vector<double> numbers;
    const QJsonArray values = list(key);
    for (const QJsonValue& value : values)
        if (value.isDouble()) numbers.push_back(value.toDouble());
    // Both counts are needed. For two numbers, [1, "x"] has the right length but one number, and
    // [1, 2, "x"] has two numbers but three entries.
    if (values.size() != count || std::ssize(numbers) != count)
        fail(quoted(key) + " must be a list of " + std::to_string(count) + " numbers");
    return numbers;
}

void Description::finish() const {
    // Reports one leftover key, the first, even if there are more.
    if (!object_.isEmpty()) fail('"' + object_.begin().key().toStdString() + "\" means nothing here");
}

void Description::fail(const std::string& fault) const {
    constexpr int kLongestQuotation = 100;
    // Quotes the simple values of the object so that it can be found in the file, without the
    // nested lists and objects that would use up the 100 bytes. They come from whole_, so keys
    // already read appear too.
    QJsonObject outline;
    for (auto entry = whole_.begin(); entry != whole_.end(); ++entry)
        if (!entry->isArray() && !entry->isObject()) outline.insert(entry.key(), entry.value());
    const QByteArray quotation = QJsonDocument{outline}.toJson(QJsonDocument::Compact).left(kLongestQuotation);
    throw ResourceError(file_, outline.isEmpty() ? fault : fault + ", in " + quotation.toStdString());
}

} // namespace quillet::kit
