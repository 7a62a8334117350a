/*
 * Gives font families numbers and resolves each to an installed family. A single table is filled
 * on first use, aliases first and then the families Qt lists, and is only read afterwards. A
 * family's number is its place in the table plus one, and lookups by name ignore case.
 * findFontFamily keeps recent answers per thread in front of the table.
 */
#include "platform/gfx/Font.h"
#include "platform/gfx/fonts/InstalledFamily.h"
#include "platform/gfx/qt/Application.h"
#include "platform/gfx/qt/QtBridge.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace quillet::gfx {
namespace {

struct Alias {
    std::u16string_view name;
    std::u16string_view installed;
    // False for a name that texts may use but that fontFamilyNames leaves out.
    bool offered = true;
};

/// An alias holds even where a family of its name is installed, so that a test breaks its lines alike on every machine.
constexpr Alias kAliases[] = {
    {u"Geneva", u"Liberation Sans"}, // first: the default family
    {u"Palatino", u"TeX Gyre Pagella"},
    {u"Book Antiqua", u"TeX Gyre Pagella"},
    {u"Quillet Regular", u"TeX Gyre Pagella"},
    {u"Quillet", u"TeX Gyre Pagella", false},
    {u"Arial", u"Liberation Sans"},
    {u"Helvetica", u"Liberation Sans"},
    {u"Lucida Grande", u"DejaVu Sans"},
    {u"Chicago", u"Liberation Sans"},
    {u"System", u"Liberation Sans", false},
    {u"Times", u"Liberation Serif"},
    {u"Times New Roman", u"Liberation Serif"},
    {u"New York", u"Liberation Serif"},
    {u"Courier", u"Liberation Mono"},
    {u"Courier New", u"Liberation Mono"},
    {u"Monaco", u"DejaVu Sans Mono"},
    {u"Symbol", u"STIXGeneral"},
    {u"Bookman", u"TeX Gyre Bonum"},
    {u"Avant Garde", u"TeX Gyre Adventor"},
    {u"New Century Schoolbook", u"TeX Gyre Schola"},
    {u"Zapf Chancery", u"TeX Gyre Chorus"},
    {u"Zapf Dingbats", u"DejaVu Sans"},
};

// The number of the first alias, since numbers count from 1 in the order of adding.
constexpr FontFamily kDefaultFamily = 1;

struct Family {
    QString name;
    QString installed;
    bool offered;
};

class FamilyTable {
public:
    // The application must exist before the font database is asked. Aliases go in first because
    // add ignores a name it already has; that is how an alias wins over an installed family of the
    // same name.
    FamilyTable() {
        qt::ensureApplication();
        for (const Alias& alias : kAliases) add({qt::toQt(alias.name), qt::toQt(alias.installed), alias.offered});
        for (const QString& listed : QFontDatabase::families()) {
            // "Courier [Foundry]" becomes "Courier". Entries that differ only in the foundry then
            // share one name, and the first of them is kept.
            const QString name = listed.section(QStringLiteral(" ["), 0, 0); // Qt appends the foundry to some
            // Recorded apart from add, so a family hidden behind an alias still counts as
            // installed.
            installed_.insert(name);
            add({name, name, !QFontDatabase::isPrivateFamily(listed)});
        }
    }

    [[nodiscard]] FontFamily find(const QString& name) const {
        return numbers_.value(name.toCaseFolded(), kNoFontFamily);
    }
    [[nodiscard]] const Family* at(FontFamily family) const {
        // For 0 the subtraction wraps to a huge index, so the one comparison rejects both 0 and
        // numbers past the end.
        const auto index = static_cast<std::size_t>(family - 1);
        return index < families_.size() ? &families_[index] : nullptr;
    }
    [[nodiscard]] const std::vector<Family>& all() const { return families_; }
    [[nodiscard]] bool isInstalled(const QString& name) const { return installed_.contains(name); }

private:
    void add(Family family) {
        // The first family of a name wins. Once the numbers that FontFamily can hold run out,
        // further families are left out rather than given a wrapped number.
        if (find(family.name) != kNoFontFamily || families_.size() >= std::numeric_limits<FontFamily>::max()) return;
        // The name must be read here, before the next line moves the family away.
        numbers_.insert(family.name.toCaseFolded(), static_cast<FontFamily>(families_.size() + 1));
        families_.push_back(std::move(family));
    }

    std::vector<Family> families_;
    QHash<QString, FontFamily> numbers_;
    QSet<QString> installed_;
};

// Initialised once even when several threads ask first. As nothing is added later, pointers from
// at() stay valid until the process ends.
const FamilyTable& table() {
    static const FamilyTable families;
    return families;
}

} // namespace

FontFamily findFontFamily(std::u16string_view name) {
    // Texts ask for the same few names over and over, and the table never changes once it is made.
    struct Found {
        std::u16string name;
        FontFamily family = kNoFontFamily;
    };
    constexpr std::size_t kRemembered = 8;
    // One set per thread, so no lock is needed.
    thread_local std::array<Found, kRemembered> remembered;
    thread_local std::size_t next = 0;
    for (const Found& found : remembered) {
        // An unused slot has an empty name, so the family is checked too, or an empty name would
        // match it. The comparison here is exact: "geneva" and "Geneva" take a slot each.
        if (found.family != kNoFontFamily && found.name == name) return found.family;
    }
    const FontFamily family = table().find(qt::toQt(name));
    // Overwrites the oldest slot in turn. Names that are not found are not kept, so they cannot
    // push out useful ones.
    if (family != kNoFontFamily) remembered[next++ % kRemembered] = {std::u16string{name}, family};
    return family;
}

std::u16string fontFamilyName(FontFamily family) {
    const Family* found = table().at(family);
    return found ? found->name.toStdU16String() : std::u16string{};
}

FontFamily defaultFontFamily() {
    return kDefaultFamily;
}

std::vector<std::u16string> fontFamilyNames() {
    QStringList offered;
    for (const Family& family : table().all()) {
        if (family.offered) offered.append(family.name);
    }
    offered.sort(Qt::CaseInsensitive);

    std::vector<std::u16string> names;
    for (const QString& name : offered) names.push_back(name.toStdU16String());
    return names;
}

QString installedFamilyOf(FontFamily family) {
    const Family* found = table().at(family);
    // An unknown number falls back to the default family, which exists because the aliases are
    // added before all else. fontFamilyName answers the same number with an empty string.
    return (found ? found : table().at(kDefaultFamily))->installed;
}

bool isInstalled(const QString& installedFamily) {
    return table().isInstalled(installedFamily);
}

} // namespace quillet::gfx

// The font libraries keep their caches until the process ends. In a sanitized build, the leak check asks by these names
// what to overlook.

extern "C" const char* __lsan_default_suppressions() {
    // One pattern to a line; a leak is overlooked when a frame of its allocation stack matches. C
    // linkage keeps the name that the leak checker looks up.
    return "leak:libfontconfig\nleak:libfreetype\n";
}

extern "C" const char* __lsan_default_options() {
    // Stops the checker from listing the suppressions it matched, which would otherwise add to the
    // program's output.
    return "print_suppressions=0";
}
