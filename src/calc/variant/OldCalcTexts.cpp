/*
 * Turns calculation texts held as bytes into strings, and brings symbol names in markup up to
 * date. Decoding hands marked bytes to the stored-string reader, and converts others one at a time
 * through two lookup tables. Renaming is a separate step on markup, where a symbol's name stands
 * between `\h\o` and `\h`. Neither step keeps state between calls.
 */
#include "calc/variant/OldCalcTexts.h"

#include "embed/Symbols.h"
#include "util/StoredString.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::uint8_t kFirstHighByte = 128;

struct NamedByte {
    std::uint8_t byte;
    const char* symbol;
};

// The unit is looked up by symbol name, so the codes themselves stay with the symbol table. Bytes
// can share a symbol, as 160 and 161 do, so a decoded unit does not tell which byte it came from.
// No byte here is also in `kMappedBytes`, so the order of the two searches does not matter.
constexpr NamedByte kNamedBytes[] = {
    {133, "~existent"},  {134, "~absvalue"},  {135, "~universa"},  {147, "~perpndto"},   {151, "~Pi"},
    {152, "~dotmath"},   {153, "~divide"},    {154, "~plusminus"}, {155, "~notequal"},   {156, "~lessoreq"},
    {157, "~gretoreq"},  {158, "~dbtiprox"},  {159, "~dotprox"},   {160, "~infinity"},   {161, "~infinity"},
    {165, "~degree"},    {178, "~nabla"},     {179, "~reflexsub"}, {180, "~supe"},       {181, "~tilde"},
    {182, "~angle"},     {183, "~rightang"},  {184, "~triangle"},  {185, "~circle"},     {186, "~square"},
    {187, "~rectang"},   {189, "~therefor"},  {190, "~arrowrig"},  {191, "~arrowlef"},   {192, "~arrowbot"},
    {193, "~arrowdbri"}, {194, "~arrowdble"}, {195, "~arrowup"},   {196, "~arrowdow"},   {197, "~propersub"},
    {198, "~notsubse"},  {199, "~nsupe"},     {200, "~noteleme"},  {201, "~union"},      {202, "~intersect"},
    {203, "~Gamma"},     {204, "~Delta"},     {205, "~theta_l"},   {206, "~Lambda"},     {207, "~Sigma"},
    {208, "~Omega"},     {209, "~alpha_l"},   {210, "~beta_l"},    {211, "~gamma_l"},    {212, "~delta_l"},
    {213, "~epsilon_l"}, {214, "~zeta_l"},    {215, "~eta_l"},     {216, "~iota_l"},     {217, "~kappa_l"},
    {218, "~lambda_l"},  {219, "~mu_l"},      {220, "~nu_l"},      {221, "~xi_l"},       {222, "~pi_l"},
    {223, "~rho_l"},     {224, "~sigma_l"},   {225, "~tau_l"},     {226, "~Upsilon"},    {227, "~Phi"},
    {228, "~chi_l"},     {229, "~Psi"},       {230, "~omega_l"},   {231, "~derivative"}, {233, "~emptyset"},
    {234, "~parallel"},  {235, "~congruent"}, {236, "~absvalue"},  {237, "~dotmath"},    {240, "~exponential"},
    {241, "~equiv"},     {242, "~psi_l"},     {248, "~cir"},       {249, "~ccir"},       {254, "~upsilon_l"},
    {255, "~phi_l"},
};

struct MappedByte {
    std::uint8_t byte;
    char16_t unit;
};

// Bytes whose unit is given directly. For example, 170 to 177 give U+2080 to U+2087, the subscript
// digits 0 to 7.
constexpr MappedByte kMappedBytes[] = {
    {130, 0x2713}, {140, 0x00C5}, {145, 0x00A9}, {150, 0x00B1}, {162, 0x00B2}, {163, 0x00B3}, {164, 0x2074},
    {166, 0x2076}, {167, 0x2077}, {168, 0x2078}, {169, 0x2079}, {170, 0x2080}, {171, 0x2081}, {172, 0x2082},
    {173, 0x2083}, {174, 0x2084}, {175, 0x2085}, {176, 0x2086}, {177, 0x2087}, {238, 0x21D4}, {239, 0x21D0},
    {245, 0xE008}, {250, 0x2194}, {251, 0x2191}, {253, 0x2921},
};

constexpr const char* kOldGreekNames[] = {
    "~alpha",  "~beta",  "~chi", "~delta", "~epsilon", "~eta", "~gamma",    "~iota", "~kappa",
    "~lambda", "~mu",    "~nu",  "~omega", "~omicron", "~phi", "~thetaphi", "~pi",   "~psi",
    "~rho",    "~sigma", "~tau", "~theta", "~upsilon", "~xi",  "~zeta",
};

// A byte below 128 is its own unit, so 65 gives `A`. One in neither table, such as 188, gives an
// underscore rather than nothing.
char16_t unitOf(std::uint8_t byte) {
    if (byte < kFirstHighByte) return byte;
    if (const auto named = std::ranges::find(kNamedBytes, byte, &NamedByte::byte); named != std::end(kNamedBytes))
        return symbolCodeForName(MString{named->symbol});
    const auto mapped = std::ranges::find(kMappedBytes, byte, &MappedByte::byte);
    return mapped == std::end(kMappedBytes) ? u'_' : mapped->unit;
}

} // namespace

MString decodeCalcText(ByteSpan bytes) {
    if (startsWithStringMarker(bytes)) return decodeStoredString(bytes);
    // One unit for each byte, so positions in the text are the same before and after.
    std::u16string units(bytes.size(), 0);
    std::ranges::transform(bytes, units.begin(), unitOf);
    return units;
}

MString renameOldSymbols(MString markup) {
    if (!markup.contains("\\h\\o")) return markup;
    // The closing `\h` is part of the match: it keeps `~theta` from matching inside `~thetaphi`,
    // and `~alpha` inside `~alpha_l`. The names can therefore come in any order, and markup that
    // already has the new names is left as it is.
    for (const char* name : kOldGreekNames)
        markup.replace(MString::concat("\\h\\o", name, "\\h"), MString::concat("\\h\\o", name, "_l\\h"));
    return markup;
}

} // namespace quillet
