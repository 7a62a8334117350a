/*
 * Keeps one fixed table that pairs names with single UTF-16 code units and answers from it in two
 * ways: the whole table for callers that list or search it themselves, and the code of one name.
 * Both read the same constant array, so an entry added there shows up in both with no other step.
 * Nothing is built or changed at run time, so the calls need no order. The table is not sorted; a
 * lookup walks it from the top and stops at the first name that matches.
 */
#include "embed/Symbols.h"

#include <algorithm>

namespace quillet {
namespace {

// U+E001 to U+E009 are the equation font's own.
constexpr Symbol kSymbols[] = {
    {u"~alpha_l", 0x03B1},      {u"~beta_l", 0x03B2},      {u"~chi_l", 0x03C7},       {u"~delta_l", 0x03B4},
    {u"~epsilon_l", 0x03B5},    {u"~eta_l", 0x03B7},       {u"~gamma_l", 0x03B3},     {u"~iota_l", 0x03B9},
    {u"~kappa_l", 0x03BA},      {u"~lambda_l", 0x03BB},    {u"~mu_l", 0x03BC},        {u"~nu_l", 0x03BD},
    {u"~omega_l", 0x03C9},      {u"~omicron_l", 0x03BF},   {u"~phi_l", 0x03C6},       {u"~thetaphi_l", 0x03D1},
    {u"~pi_l", 0x03C0},         {u"~psi_l", 0x03C8},       {u"~rho_l", 0x03C1},       {u"~sigma_l", 0x03C3},
    {u"~tau_l", 0x03C4},        {u"~theta_l", 0x03B8},     {u"~upsilon_l", 0x03C5},   {u"~xi_l", 0x03BE},
    {u"~zeta_l", 0x03B6},       {u"~Alpha", 0x0391},       {u"~Beta", 0x0392},        {u"~Chi", 0x03A7},
    {u"~Delta", 0x0394},        {u"~Epsilon", 0x0395},     {u"~Eta", 0x0397},         {u"~Gamma", 0x0393},
    {u"~Iota", 0x0399},         {u"~Kappa", 0x039A},       {u"~Lambda", 0x039B},      {u"~Mu", 0x039C},
    {u"~Nu", 0x039D},           {u"~Omega", 0x03A9},       {u"~Omicron", 0x039F},     {u"~Phi", 0x03A6},
    {u"~Thetaphi", 0x03D1},     {u"~Pi", 0x03A0},          {u"~Psi", 0x03A8},         {u"~Rho", 0x03A1},
    {u"~Sigma", 0x03A3},        {u"~Tau", 0x03A4},         {u"~Theta", 0x0398},       {u"~Upsilon", 0x03A5},
    {u"~Xi", 0x039E},           {u"~Zeta", 0x0396},        {u"~plus", 0x002B},        {u"~minus", 0x002D},
    {u"~multiply", 0x00D7},     {u"~dotmath", 0x2219},     {u"~astemath", 0x2217},    {u"~divide", 0x00F7},
    {u"~notequal", 0x2260},     {u"~compfunc", 0x2218},    {u"~absvalue", 0x2223},    {u"~minusplus", 0x2213},
    {u"~plusminus", 0x00B1},    {u"~circleplus", 0x2295},  {u"~circletimes", 0x2297}, {u"~circledivide", 0x2298},
    {u"~parallel", 0xE006},     {u"~hparallel", 0xE005},   {u"~horizontal", 0xE004},  {u"~degree", 0x00B0},
    {u"~lessoreq", 0x2264},     {u"~gretoreq", 0x2265},    {u"~equal", 0x003D},       {u"~dotprox", 0x2250},
    {u"~dbtiprox", 0x2248},     {u"~tildprox", 0x2245},    {u"~equiv", 0x2261},       {u"~lt", 0x003C},
    {u"~gt", 0x003E},           {u"~nlt", 0x226E},         {u"~ngt", 0x226F},         {u"~nle", 0x2270},
    {u"~ngte", 0x2271},         {u"~nequiv", 0x2262},      {u"~infinity", 0x221E},    {u"~derivative", 0x2202},
    {u"~nabla", 0x2207},        {u"~laplace", 0x2112},     {u"~scriptr", 0x211B},     {u"~dblstrkr", 0x211D},
    {u"~integers", 0x2110},     {u"~Aleph", 0x2135},       {u"~arrowlef", 0x2190},    {u"~arrowrig", 0x2192},
    {u"~arrowbot", 0x2194},     {u"~arrowup", 0x2191},     {u"~arrowdow", 0x2193},    {u"~arrowdble", 0x21D0},
    {u"~arrowdbri", 0x21D2},    {u"~arrowdbbo", 0x21D4},   {u"~arrowdbup", 0x21D1},   {u"~arrownesw", 0x2922},
    {u"~arrowdbdo", 0x21D3},    {u"~arrownw", 0x2196},     {u"~arrowne", 0x2197},     {u"~arrowsw", 0x2199},
    {u"~arrowse", 0x2198},      {u"~slash", 0xE002},       {u"~dblslash", 0x2AFD},    {u"~arrowdbns", 0x21D5},
    {u"~arrowns", 0x2195},      {u"~arrownwse", 0x2921},   {u"~backslash", 0xE003},   {u"~dblbackslash", 0xE008},
    {u"~element", 0x2208},      {u"~noteleme", 0x2209},    {u"~union", 0x222A},       {u"~intersect", 0x2229},
    {u"~reflexsub", 0x2286},    {u"~propersub", 0x2282},   {u"~emptyset", 0x2205},    {u"~notsubse", 0x2284},
    {u"~sup", 0x2283},          {u"~supe", 0x2287},        {u"~nsup", 0x2285},        {u"~nsupe", 0x2288},
    {u"~nsupet", 0x2289},       {u"~circle", 0x2299},      {u"~perpndto", 0x22A5},    {u"~angle", 0x2220},
    {u"~triangle", 0x25B3},     {u"~rightang", 0x299C},    {u"~square", 0x25A1},      {u"~rectang", 0x25AD},
    {u"~paragram", 0x25B1},     {u"~trapezoid", 0xE001},   {u"~paralle", 0x2225},     {u"~congruent", 0x2245},
    {u"~tilde", 0x007E},        {u"~cir", 0x25CB},         {u"~ccir", 0x25CF},        {u"~therefor", 0x2234},
    {u"~suchthat", 0x220D},     {u"~existent", 0x2203},    {u"~universa", 0x2200},    {u"~logicand", 0x2227},
    {u"~logicor", 0x2228},      {u"~logicnot", 0x007E},    {u"~function", 0x0192},    {u"~checkmark", 0x2713},
    {u"~scriptlowl", 0x2113},   {u"~pound", 0x00A3},       {u"~yen", 0x00A5},         {u"~spanish_que", 0x00BF},
    {u"~cent", 0x00A2},         {u"~euro", 0x20AC},        {u"~spanish_exc", 0x00A1}, {u"~raised_plus", 0x207A},
    {u"~raised_minus", 0x207B}, {u"~raised_star", 0xE009}, {u"~triplebar", 0xE007},   {u"~arrowsdbop", 0x21CC},
    {u"~imaginary", 0x0069},    {u"~exponential", 0x212F}, {u"~check_mark", 0x2713},
};

} // namespace

// The span points into the constant array, which lives as long as the program, so callers may keep
// it, and the names in it, without copying. Its order is that of the table. A search by code has
// to expect two hits: 0x2245 stands under both "~tildprox" and "~congruent", and 0x007E under both
// "~tilde" and "~logicnot".
std::span<const Symbol> symbolTable() {
    return kSymbols;
}

// The whole name must match, with its "~" and its ending: "~parallel" gives 0xE006 but "~paralle"
// gives 0x2225, and "alpha_l" without the "~" gives '?'. An answer from 0xE001 to 0xE009 is a
// private-use character, so it needs the equation font to show as intended.
char16_t symbolCodeForName(std::u16string_view name) {
    // Without this test an empty name would fall through to '?'. Neither 0 nor '?' is a code in
    // the table, so a caller can tell both from a symbol that was found.
    if (name.empty()) return 0;
    // Compares only the name field. With no match the pointer is the end of the array, which must
    // not be read, hence the test below.
    const auto* symbol = std::ranges::find(kSymbols, name, &Symbol::name);
    return symbol == std::end(kSymbols) ? u'?' : symbol->code;
}

} // namespace quillet
