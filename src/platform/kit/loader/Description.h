#pragma once

#include "platform/kit/Resources.h"
#include "platform/kit/Text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::kit {

/// One JSON object of a resource. Reading a key takes it out, so that whatever is left at the end is a misspelling.
/// Every fault is thrown as a `ResourceError` that names the file and the object.
class Description {
public:
    /// The object that a resource file holds.
    static Description load(ResourceKind kind, std::string_view name);
    /// An object inside this one's file.
    [[nodiscard]] Description inner(const QJsonValue& value) const;

    [[nodiscard]] bool has(const char* key) const { return object_.contains(QLatin1String{key}); }
    [[nodiscard]] QJsonValue take(const char* key) { return object_.take(QLatin1String{key}); }

    [[nodiscard]] std::optional<std::string> string(const char* key);
    [[nodiscard]] Text text(const char* key) { return string(key).value_or(""); }
    /// The name of an icon that exists, or nothing.
    [[nodiscard]] std::string icon(const char* key);
    [[nodiscard]] std::optional<int> integer(const char* key);
    [[nodiscard]] int requiredInteger(const char* key);
    [[nodiscard]] std::optional<bool> flag(const char* key);
    [[nodiscard]] QJsonArray list(const char* key);
    /// Exactly `count` numbers, or none when the key is absent.
    [[nodiscard]] std::vector<double> numbers(const char* key, int count);

    /// The value that the key's word stands for; the first one when the key is absent.
    template <class Value>
    [[nodiscard]] Value choice(const char* key, std::initializer_list<std::pair<std::string_view, Value>> words) {
        const std::optional<std::string> word = string(key);
        std::string known;
        for (const auto& [each, value] : words) {
            if (!word || *word == each) return value;
            known += (known.empty() ? "" : ", ") + std::string{each};
        }
        fail(quoted(key) + " must be one of " + known);
    }

    /// Fails when a key has not been read.
    void finish() const;
    [[noreturn]] void fail(const std::string& fault) const;

private:
    Description(std::string file, QJsonObject object);
    static std::string quoted(const char* key) { return '"' + std::string{key} + '"'; }

    std::string file_;
    QJsonObject whole_;
    QJsonObject object_;
};

} // namespace quillet::kit
