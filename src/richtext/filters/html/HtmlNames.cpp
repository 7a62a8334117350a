/*
 * Turns the names, numbers and colours written in HTML and inline CSS into characters, RGB values
 * and lower-case text. Both constant tables share one record type and one exact search, lookUp, so
 * the callers settle the letter case: htmlEntity tries a name as written before lowering it,
 * htmlColour lowers it at once. cssProperty cuts one value out of a style attribute in the form
 * that cssColour expects, and cssColour passes whatever is not "rgb(" on to htmlColour. Nothing
 * here keeps state, and input that is not understood gives 0, an empty string or an empty
 * optional.
 */
#include "richtext/filters/html/HtmlNames.h"

#include "platform/os/Unicode.h"
#include "richtext/filters/Digits.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <span>

namespace quillet {
namespace {

// One row of either table below. In kEntities the value is a code point, in kColours it is a
// colour as 0xRRGGBB; the type does not tell them apart, so each lookup has to pass the right
// table.
struct Named {
    std::u16string_view name;
    std::uint32_t value;
};

// clang-format off
constexpr Named kEntities[] = {
    {u"quot", 0x22}, {u"amp", 0x26}, {u"lt", 0x3C}, {u"gt", 0x3E}, {u"nbsp", 0xA0}, {u"iexcl", 0xA1},
    {u"cent", 0xA2}, {u"pound", 0xA3}, {u"curren", 0xA4}, {u"yen", 0xA5}, {u"brvbar", 0xA6}, {u"sect", 0xA7},
    {u"uml", 0xA8}, {u"copy", 0xA9}, {u"ordf", 0xAA}, {u"laquo", 0xAB}, {u"not", 0xAC}, {u"shy", 0xAD},
    {u"reg", 0xAE}, {u"macr", 0xAF}, {u"deg", 0xB0}, {u"plusmn", 0xB1}, {u"acute", 0xB4}, {u"micro", 0xB5},
    {u"para", 0xB6}, {u"middot", 0xB7}, {u"cedil", 0xB8}, {u"ordm", 0xBA}, {u"raquo", 0xBB}, {u"frac14", 0xBC},
    {u"frac12", 0xBD}, {u"frac34", 0xBE}, {u"iquest", 0xBF}, {u"Agrave", 0xC0}, {u"Aacute", 0xC1}, {u"Acirc", 0xC2},
    {u"Atilde", 0xC3}, {u"Auml", 0xC4}, {u"Aring", 0xC5}, {u"AElig", 0xC6}, {u"Ccedil", 0xC7}, {u"Egrave", 0xC8},
    {u"Eacute", 0xC9}, {u"Ecirc", 0xCA}, {u"Euml", 0xCB}, {u"Igrave", 0xCC}, {u"Iacute", 0xCD}, {u"Icirc", 0xCE},
    {u"Iuml", 0xCF}, {u"ETH", 0xD0}, {u"Ntilde", 0xD1}, {u"Ograve", 0xD2}, {u"Oacute", 0xD3}, {u"Ocirc", 0xD4},
    {u"Otilde", 0xD5}, {u"Ouml", 0xD6}, {u"times", 0xD7}, {u"Oslash", 0xD8}, {u"Ugrave", 0xD9}, {u"Uacute", 0xDA},
    {u"Ucirc", 0xDB}, {u"Uuml", 0xDC}, {u"Yacute", 0xDD}, {u"THORN", 0xDE}, {u"szlig", 0xDF}, {u"agrave", 0xE0},
    {u"aacute", 0xE1}, {u"acirc", 0xE2}, {u"atilde", 0xE3}, {u"auml", 0xE4}, {u"aring", 0xE5}, {u"aelig", 0xE6},
    {u"ccedil", 0xE7}, {u"egrave", 0xE8}, {u"eacute", 0xE9}, {u"ecirc", 0xEA}, {u"euml", 0xEB}, {u"igrave", 0xEC},
    {u"iacute", 0xED}, {u"icirc", 0xEE}, {u"iuml", 0xEF}, {u"eth", 0xF0}, {u"ntilde", 0xF1}, {u"ograve", 0xF2},
    {u"oacute", 0xF3}, {u"ocirc", 0xF4}, {u"otilde", 0xF5}, {u"ouml", 0xF6}, {u"divide", 0xF7}, {u"oslash", 0xF8},
    {u"ugrave", 0xF9}, {u"uacute", 0xFA}, {u"ucirc", 0xFB}, {u"uuml", 0xFC}, {u"yacute", 0xFD}, {u"thorn", 0xFE},
    {u"yuml", 0xFF}, {u"emdash", 0x2014}, {u"trade", 0x2122},
    // The rest of the entities that pages and other programs' question files write: superscript digits,
    // typography, Greek letters, arrows and mathematics.
    {u"apos", 0x27}, {u"sup1", 0xB9}, {u"sup2", 0xB2}, {u"sup3", 0xB3}, {u"OElig", 0x152}, {u"oelig", 0x153},
    {u"Scaron", 0x160}, {u"scaron", 0x161}, {u"Yuml", 0x178}, {u"fnof", 0x192}, {u"circ", 0x2C6},
    {u"tilde", 0x2DC}, {u"ensp", 0x2002}, {u"emsp", 0x2003}, {u"thinsp", 0x2009}, {u"zwnj", 0x200C},
    {u"zwj", 0x200D}, {u"lrm", 0x200E}, {u"rlm", 0x200F}, {u"ndash", 0x2013}, {u"mdash", 0x2014},
    {u"lsquo", 0x2018}, {u"rsquo", 0x2019}, {u"sbquo", 0x201A}, {u"ldquo", 0x201C}, {u"rdquo", 0x201D},
    {u"bdquo", 0x201E}, {u"dagger", 0x2020}, {u"Dagger", 0x2021}, {u"bull", 0x2022}, {u"hellip", 0x2026},
    {u"permil", 0x2030}, {u"prime", 0x2032}, {u"Prime", 0x2033}, {u"lsaquo", 0x2039}, {u"rsaquo", 0x203A},
    {u"oline", 0x203E}, {u"frasl", 0x2044}, {u"euro", 0x20AC}, {u"image", 0x2111}, {u"weierp", 0x2118},
    {u"real", 0x211C}, {u"alefsym", 0x2135},
    {u"Alpha", 0x391}, {u"Beta", 0x392}, {u"Gamma", 0x393}, {u"Delta", 0x394}, {u"Epsilon", 0x395},
    {u"Zeta", 0x396}, {u"Eta", 0x397}, {u"Theta", 0x398}, {u"Iota", 0x399}, {u"Kappa", 0x39A},
    {u"Lambda", 0x39B}, {u"Mu", 0x39C}, {u"Nu", 0x39D}, {u"Xi", 0x39E}, {u"Omicron", 0x39F}, {u"Pi", 0x3A0},
    {u"Rho", 0x3A1}, {u"Sigma", 0x3A3}, {u"Tau", 0x3A4}, {u"Upsilon", 0x3A5}, {u"Phi", 0x3A6}, {u"Chi", 0x3A7},
    {u"Psi", 0x3A8}, {u"Omega", 0x3A9}, {u"alpha", 0x3B1}, {u"beta", 0x3B2}, {u"gamma", 0x3B3},
    {u"delta", 0x3B4}, {u"epsilon", 0x3B5}, {u"zeta", 0x3B6}, {u"eta", 0x3B7}, {u"theta", 0x3B8},
    {u"iota", 0x3B9}, {u"kappa", 0x3BA}, {u"lambda", 0x3BB}, {u"mu", 0x3BC}, {u"nu", 0x3BD}, {u"xi", 0x3BE},
    {u"omicron", 0x3BF}, {u"pi", 0x3C0}, {u"rho", 0x3C1}, {u"sigmaf", 0x3C2}, {u"sigma", 0x3C3},
    {u"tau", 0x3C4}, {u"upsilon", 0x3C5}, {u"phi", 0x3C6}, {u"chi", 0x3C7}, {u"psi", 0x3C8}, {u"omega", 0x3C9},
    {u"thetasym", 0x3D1}, {u"upsih", 0x3D2}, {u"piv", 0x3D6},
    {u"larr", 0x2190}, {u"uarr", 0x2191}, {u"rarr", 0x2192}, {u"darr", 0x2193}, {u"harr", 0x2194},
    {u"crarr", 0x21B5}, {u"lArr", 0x21D0}, {u"uArr", 0x21D1}, {u"rArr", 0x21D2}, {u"dArr", 0x21D3},
    {u"hArr", 0x21D4}, {u"forall", 0x2200}, {u"part", 0x2202}, {u"exist", 0x2203}, {u"empty", 0x2205},
    {u"nabla", 0x2207}, {u"isin", 0x2208}, {u"notin", 0x2209}, {u"ni", 0x220B}, {u"prod", 0x220F},
    {u"sum", 0x2211}, {u"minus", 0x2212}, {u"lowast", 0x2217}, {u"radic", 0x221A}, {u"prop", 0x221D},
    {u"infin", 0x221E}, {u"ang", 0x2220}, {u"and", 0x2227}, {u"or", 0x2228}, {u"cap", 0x2229},
    {u"cup", 0x222A}, {u"int", 0x222B}, {u"there4", 0x2234}, {u"sim", 0x223C}, {u"cong", 0x2245},
    {u"asymp", 0x2248}, {u"ne", 0x2260}, {u"equiv", 0x2261}, {u"le", 0x2264}, {u"ge", 0x2265},
    {u"sub", 0x2282}, {u"sup", 0x2283}, {u"nsub", 0x2284}, {u"sube", 0x2286}, {u"supe", 0x2287},
    {u"oplus", 0x2295}, {u"otimes", 0x2297}, {u"perp", 0x22A5}, {u"sdot", 0x22C5}, {u"lceil", 0x2308},
    {u"rceil", 0x2309}, {u"lfloor", 0x230A}, {u"rfloor", 0x230B}, {u"lang", 0x2329}, {u"rang", 0x232A},
    {u"loz", 0x25CA}, {u"spades", 0x2660}, {u"clubs", 0x2663}, {u"hearts", 0x2665}, {u"diams", 0x2666},
};

// The keys are in lower case and lookUp compares exactly, so a keyword must be lowered before the
// search. Two names may share a value, as aqua and cyan do with 0x00FFFF.
constexpr Named kColours[] = {
    {u"aliceblue", 0xF0F8FF}, {u"antiquewhite", 0xFAEBD7}, {u"aqua", 0x00FFFF},
    {u"aquamarine", 0x7FFFD4}, {u"azure", 0xF0FFFF}, {u"beige", 0xF5F5DC},
    {u"bisque", 0xFFE4C4}, {u"black", 0x000000}, {u"blanchedalmond", 0xFFEBCD},
    {u"blue", 0x0000FF}, {u"blueviolet", 0x8A2BE2}, {u"brown", 0xA52A2A},
    {u"burlywood", 0xDEB887}, {u"cadetblue", 0x5F9EA0}, {u"chartreuse", 0x7FFF00},
    {u"chocolate", 0xD2691E}, {u"coral", 0xFF7F50}, {u"cornflowerblue", 0x6495ED},
    {u"cornsilk", 0xFFF8DC}, {u"crimson", 0xDC143C}, {u"cyan", 0x00FFFF},
    {u"darkblue", 0x00008B}, {u"darkcyan", 0x008B8B}, {u"darkgoldenrod", 0xB8860B},
    {u"darkgray", 0xA9A9A9}, {u"darkgreen", 0x006400}, {u"darkkhaki", 0xBDB76B},
    {u"darkmagenta", 0x8B008B}, {u"darkolivegreen", 0x556B2F}, {u"darkorange", 0xFF8C00},
    {u"darkorchid", 0x9932CC}, {u"darkred", 0x8B0000}, {u"darksalmon", 0xE9967A},
    {u"darkseagreen", 0x8FBC8F}, {u"darkslateblue", 0x483D8B}, {u"darkslategray", 0x2F4F4F},
    {u"darkturquoise", 0x00CED1}, {u"darkviolet", 0x9400D3}, {u"deeppink", 0xFF1493},
    {u"deepskyblue", 0x00BFFF}, {u"dimgray", 0x696969}, {u"dodgerblue", 0x1E90FF},
    {u"firebrick", 0xB22222}, {u"floralwhite", 0xFFFAF0}, {u"forestgreen", 0x228B22},
    {u"fuchsia", 0xFF00FF}, {u"gainsboro", 0xDCDCDC}, {u"ghostwhite", 0xF8F8FF},
    {u"gold", 0xFFD700}, {u"goldenrod", 0xDAA520}, {u"gray", 0x808080},
    {u"green", 0x008000}, {u"greenyellow", 0xADFF2F}, {u"honeydew", 0xF0FFF0},
    {u"hotpink", 0xFF69B4}, {u"indianred", 0xCD5C5C}, {u"indigo", 0x4B0082},
    {u"ivory", 0xFFFFF0}, {u"khaki", 0xF0E68C}, {u"lavender", 0xE6E6FA},
    {u"lavenderblush", 0xFFF0F5}, {u"lawngreen", 0x7CFC00}, {u"lemonchiffon", 0xFFFACD},
    {u"lightblue", 0xADD8E6}, {u"lightcoral", 0xF08080}, {u"lightcyan", 0xE0FFFF},
    {u"lightgoldenrodyellow", 0xFAFAD2}, {u"lightgreen", 0x90EE90}, {u"lightgrey", 0xD3D3D3},
    {u"lightpink", 0xFFB6C1}, {u"lightsalmon", 0xFFA07A}, {u"lightseagreen", 0x20B2AA},
    {u"lightskyblue", 0x87CEFA}, {u"lightslategray", 0x778899}, {u"lightsteelblue", 0xB0C4DE},
    {u"lightyellow", 0xFFFFE0}, {u"lime", 0x00FF00}, {u"limegreen", 0x32CD32},
    {u"linen", 0xFAF0E6}, {u"magenta", 0xFF00FF}, {u"maroon", 0x800000},
    {u"mediumaquamarine", 0x66CDAA}, {u"mediumblue", 0x0000CD}, {u"mediumorchid", 0xBA55D3},
    {u"mediumpurple", 0x9370DB}, {u"mediumseagreen", 0x3CB371}, {u"mediumslateblue", 0x7B68EE},
    {u"mediumspringgreen", 0x00FA9A}, {u"mediumturquoise", 0x48D1CC}, {u"mediumvioletred", 0xC71585},
    {u"midnightblue", 0x191970}, {u"mintcream", 0xF5FFFA}, {u"mistyrose", 0xFFE4E1},
    {u"moccasin", 0xFFE4B5}, {u"navajowhite", 0xFFDEAD}, {u"navy", 0x000080},
    {u"oldlace", 0xFDF5E6}, {u"olive", 0x808000}, {u"olivedrab", 0x6B8E23},
    {u"orange", 0xFFA500}, {u"orangered", 0xFF4500}, {u"orchid", 0xDA70D6},
    {u"palegoldenrod", 0xEEE8AA}, {u"palegreen", 0x98FB98}, {u"paleturquoise", 0xAFEEEE},
    {u"palevioletred", 0xDB7093}, {u"papayawhip", 0xFFEFD5}, {u"peachpuff", 0xFFDAB9},
    {u"peru", 0xCD853F}, {u"pink", 0xFFC0CB}, {u"plum", 0xDDA0DD},
    {u"powderblue", 0xB0E0E6}, {u"purple", 0x800080}, {u"red", 0xFF0000},
    {u"rosybrown", 0xBC8F8F}, {u"royalblue", 0x4169E1}, {u"saddlebrown", 0x8B4513},
    {u"salmon", 0xFA8072}, {u"sandybrown", 0xF4A460}, {u"seagreen", 0x2E8B57},
    {u"seashell", 0xFFF5EE}, {u"sienna", 0xA0522D}, {u"silver", 0xC0C0C0},
    {u"skyblue", 0x87CEEB}, {u"slateblue", 0x6A5ACD}, {u"slategray", 0x708090},
    {u"snow", 0xFFFAFA}, {u"springgreen", 0x00FF7F}, {u"steelblue", 0x4682B4},
    {u"tan", 0xD2B48C}, {u"teal", 0x008080}, {u"thistle", 0xD8BFD8},
    {u"tomato", 0xFF6347}, {u"turquoise", 0x40E0D0}, {u"violet", 0xEE82EE},
    {u"wheat", 0xF5DEB3}, {u"white", 0xFFFFFF}, {u"whitesmoke", 0xF5F5F5},
    {u"yellow", 0xFFFF00}, {u"yellowgreen", 0x9ACD32},
};
// clang-format on

constexpr std::int32_t kLastCodePoint = 0x10FFFF;
// Six hexadecimal digits make 24 bits, a byte each for red, green and blue. The limit also keeps
// the sum in htmlColour from overflowing.
constexpr std::size_t kMostColourDigits = 6;

// Searches from the front and gives the value of the first row whose name is equal in every
// character, case included. A miss is an empty optional and not 0, because 0 is a real value: it
// is the colour black.
std::optional<std::uint32_t> lookUp(std::span<const Named> table, std::u16string_view name) {
    const auto found = std::ranges::find(table, name, &Named::name);
    return found == table.end() ? std::nullopt : std::optional(found->value);
}

/// Of "x" and hexadecimal digits, or of decimal digits.
std::int32_t characterNumber(std::u16string_view digits) {
    // The "x" is accepted in both cases because htmlEntity hands the digits over as the page wrote
    // them, without lowering them first.
    if (!digits.starts_with(u'x') && !digits.starts_with(u'X')) {
        std::size_t end = 0;
        // Text that yields no number becomes 0, which numberedCharacter rejects.
        return rtReadDecimal(digits, end).value_or(0);
    }
    // For "x20AC" the number grows through 2, 32 and 522 to 8364. An "x" with nothing after it
    // never enters the loop and stays 0.
    std::int32_t number = 0;
    for (const char16_t unit : digits.substr(1)) {
        const std::optional<int> digit = rtHexDigit(unit);
        // One wrong digit spoils the whole number. The limit is tested before the multiplication,
        // so the next value is at most 0x10FFFF * 16 + 15, which still fits in 32 bits. The last
        // digit can thus carry the result past the limit, and the caller has to test it again.
        if (!digit || number > kLastCodePoint) return 0;
        number = number * 16 + *digit;
    }
    return number;
}

// Numbers up to 255 are read as a byte of code page 1252, larger ones as the code point itself. So
// "150" gives the en dash U+2013, "233" stays U+00E9 because the code page agrees with Unicode
// from 160 on, and "8364" gives the euro sign.
char32_t numberedCharacter(std::u16string_view digits) {
    const std::int32_t number = characterNumber(digits);
    // Catches the 0 that stands for unreadable digits as well as numbers beyond the last code
    // point. 0 then means "no character" to htmlEntity and its callers.
    if (number <= 0 || number > kLastCodePoint) return 0;
    // Pages use the numbers 128 to 159 for the bytes of code page 1252.
    return number <= 0xFF ? decodeByte(CodePage::Windows1252, static_cast<unsigned char>(number))
                          : static_cast<char32_t>(number);
}

} // namespace

// Changes ASCII letters only and leaves other units as they are, so the result is as long as the
// input. That is enough for tags, attributes and keywords, and it does not alter accented text.
std::u16string htmlLowerCase(std::u16string_view text) {
    std::u16string lower{text};
    for (char16_t& unit : lower)
        if (rtIsAsciiLetter(unit)) unit = toLowerCase(unit);
    return lower;
}

// Walks through all the declarations and remembers the last match. `property` is compared with a
// lowered name, so it must itself be in lower case or it matches nothing.
std::u16string cssProperty(std::u16string_view declarations, std::u16string_view property) {
    constexpr std::u16string_view kBlanks = u" \t\r\n\f";
    constexpr std::u16string_view kImportant = u"!important";
    const auto trimmed = [&](std::u16string_view text) {
        // In a text of blanks only the search gives npos, which std::min cuts down to the length,
        // so that everything is removed and an empty view remains.
        text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
        // For an empty view the search gives npos, and adding 1 wraps it to 0, so the result is
        // empty too. For "red " the last hit is at 2 and three characters are kept.
        return text.substr(0, text.find_last_not_of(kBlanks) + 1);
    };
    std::u16string found;
    // Two semicolons in a row, or one at the end, yield an empty piece, which has no colon and is
    // passed over.
    for (const auto listed : std::views::split(declarations, u';')) {
        const std::u16string_view declaration{listed.begin(), listed.end()};
        // Only the first colon parts name from value, so a value may contain further colons.
        const std::size_t colon = declaration.find(u':');
        if (colon == std::u16string_view::npos || htmlLowerCase(trimmed(declaration.substr(0, colon))) != property)
            continue;
        // Lowered before the comparison below, so "!IMPORTANT" is recognised as well.
        std::u16string value = htmlLowerCase(trimmed(declaration.substr(colon + 1)));
        // Trimming a second time removes the blank that stood before the mark: "red !important"
        // loses ten characters, becomes "red " and then "red".
        if (value.ends_with(kImportant))
            value = trimmed(std::u16string_view{value}.substr(0, value.size() - kImportant.size()));
        // Overwrites an earlier match, so "color:red;color:blue" gives "blue". A later declaration
        // with an empty value also replaces the earlier one.
        found = std::move(value);
    }
    return found;
}

// Expects the name without "&" and ";". Text after "#" is taken as a number and is not looked up
// in the table.
char32_t htmlEntity(std::u16string_view name) {
    if (name.starts_with(u'#')) return numberedCharacter(name.substr(1));
    // The exact spelling goes first because case tells entities apart: "Agrave" is 0xC0 and
    // "agrave" 0xE0, "dagger" is 0x2020 and "Dagger" 0x2021.
    if (const auto exact = lookUp(kEntities, name)) return *exact;
    // Lets spellings such as "AMP" or "NBSP" through. Only table names that are wholly in lower
    // case can be reached this way, so "AGRAVE" gives 0xE0.
    return lookUp(kEntities, htmlLowerCase(name)).value_or(0);
}

// Tries the keywords first and reads digits only when none fits. Blanks are not removed here, so a
// value with blanks around it gives no colour.
std::optional<RtColor> htmlColour(std::u16string_view value) {
    if (const auto named = lookUp(kColours, htmlLowerCase(value))) return RtColor::fromRgb(*named);
    if (value.starts_with(u'#')) value.remove_prefix(1);
    // After the optional "#" there must be one to six digits; a lone "#" is no colour.
    if (value.empty() || value.size() > kMostColourDigits) return std::nullopt;
    std::uint32_t rgb = 0;
    for (const char16_t unit : value) {
        const std::optional<int> digit = rtHexDigit(unit);
        if (!digit) return std::nullopt;
        // Each digit moves the earlier ones up by four bits, so "FF8000" ends as 0xFF8000, with
        // red in the highest of the three bytes.
        rgb = rgb * 16 + static_cast<std::uint32_t>(*digit);
    }
    return RtColor::fromRgb(rgb);
}

// "rgb(" is compared exactly, so the value has to be in lower case already, which is how
// cssProperty returns it.
std::optional<RtColor> cssColour(std::u16string_view value) {
    constexpr std::u16string_view kFunction = u"rgb(";
    if (!value.starts_with(kFunction)) return htmlColour(value);
    std::array<std::uint8_t, 3> components{};
    // Starts just behind the bracket. The same index runs through all three numbers, each read
    // continuing where the one before it stopped.
    std::size_t at = kFunction.size();
    for (std::uint8_t& component : components) {
        while (at < value.size() && (value[at] == u' ' || value[at] == u',')) ++at;
        const std::optional<std::int32_t> number = rtReadDecimal(value, at);
        // A missing number voids the whole colour, so a half-filled array never gets out.
        if (!number) return std::nullopt;
        // Clamped before the cast, which would otherwise wrap: 300 becomes 255 and not 44. What
        // follows the third number, the closing bracket included, is not looked at.
        component = static_cast<std::uint8_t>(std::clamp(*number, 0, 255));
    }
    return RtColor{components[0], components[1], components[2]};
}

} // namespace quillet
