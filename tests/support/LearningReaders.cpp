/*
 * Turns exported packages back into lists of ReadItem, so that tests can compare what a learning
 * system would take in. The readers for Blackboard, QTI and Tressal parse the XML, find elements
 * by name at any depth with `all` and `first`, gather the shown texts in a map by identifier or
 * label, and then look up what the key or the scoring conditions name to fill `key` or `pairs`.
 * WebCT text is read line by line with the current keyword as state, and HTML pages by regular
 * expressions. Keys therefore hold texts, not labels, and stay comparable between formats that
 * label differently.
 */
#include "support/LearningReaders.h"

#include "support/Programs.h"
#include "support/ShownText.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace quillet::test {
namespace {

using Element = tinyxml2::XMLElement;

/// What the characters 0x80 to 0x9F of Windows-1252 stand for; 0 where the code page leaves one out. The bytes above
/// are those of Latin-1.
constexpr char32_t kWindows1252High[] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes UTF-8 by the length that the lead byte gives. The mask 0x7F >> length keeps the lead's
// payload bits: for C3 A9 the length is 2, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives U+00E9. A
// sequence cut off by the end of the text yields a point from the bytes that are there.
std::u32string codePointsOf(const std::string& utf8) {
    std::u32string points;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int more = 1; more < length && at + more < utf8.size(); ++more)
            point = (point << 6) | (static_cast<unsigned char>(utf8[at + more]) & 0x3F);
        points.push_back(point);
        at += length;
    }
    return points;
}

// The inverse of codePointsOf for one point, six bits to each byte after the first: U+20AC becomes
// E2 82 AC.
void appendUtf8(std::string& text, char32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Empty for a null element as well as for one without text, so lookups that found nothing can be
// passed straight in. GetText does not look inside child elements; visibleText does.
std::string textOf(const Element* element) {
    return element && element->GetText() ? element->GetText() : "";
}

// Adds a match before it descends into it, which gives document order, and descends into matches
// too, so nested elements of the same name are all found. `element` itself is never tested and
// must not be null.
void collect(const Element* element, std::string_view name, std::vector<const Element*>& found) {
    for (const Element* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (name == child->Name()) found.push_back(child);
        collect(child, name, found);
    }
}

/// Every element so named below `element`, in document order.
std::vector<const Element*> all(const Element* element, std::string_view name) {
    std::vector<const Element*> found;
    if (element) collect(element, name, found);
    return found;
}

// The first match at any depth, not just among the children. Null in gives null out, so calls can
// be nested without a check at each level.
const Element* first(const Element* element, std::string_view name) {
    const auto found = all(element, name);
    return found.empty() ? nullptr : found.front();
}

std::string shownOf(const Element* element) {
    return shownText(textOf(element));
}

// A function of its own, answering void, because ASSERT_EQ returns from the function it stands in.
// On malformed XML the test is marked as failed and only this function ends; the caller goes on.
void parse(tinyxml2::XMLDocument& document, const std::string& xml) {
    ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr() << "\n" << xml;
}

// IMS QTI as WebCT Vista reads it: one item per file, its type in its metadata. Choices are response labels and the
// conditions that add to the score name them; a typed answer's condition holds the text itself; a matching item
// names its premises and choices in two flows and pairs them in its conditions.
/// Where a reference leads from the file that holds it, as a URL: an absolute path leads out of the package.
std::string resolvedFrom(const std::string& file, const std::string& reference) {
    if (reference.starts_with("/") || reference.find("://") != std::string::npos) return reference;
    // Without a slash rfind gives npos, and npos + 1 is 0, so the folder is empty. For
    // "a/b/item.xml" and "../img/x.gif" the path "a/b/../img/x.gif" is normalised to
    // "a/img/x.gif".
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    return std::filesystem::path{folder + reference}.lexically_normal().generic_string();
}

/// The pictures that the item shows, from the file that holds it.
std::vector<std::string> qtiPictures(const Element* element, const std::string& file) {
    static const std::regex image{R"re(<img\b[^>]*?\bsrc\s*=\s*"([^"]*)")re", std::regex::icase};
    std::vector<std::string> pictures;
    // The "matimage" pictures come before those of the HTML texts, whatever their order in the
    // item.
    for (const Element* picture : all(element, "matimage"))
        if (const char* uri = picture->Attribute("uri")) pictures.push_back(resolvedFrom(file, uri));
    for (const Element* text : all(element, "mattext")) {
        const std::string html = textOf(text);
        for (std::sregex_iterator at{html.begin(), html.end(), image}, end; at != end; ++at)
            pictures.push_back(resolvedFrom(file, (*at)[1]));
    }
    return pictures;
}

// Reads everything but the pictures, which need the path of the file and are added by readQti. The
// EXPECT checks record a failure but let the reading go on.
ReadItem readQtiItem(const Element* element) {
    ReadItem item;
    std::string type;
    for (const Element* field : all(element, "qtimetadatafield"))
        if (textOf(first(field, "fieldlabel")) == "wct_questiontype") type = textOf(first(field, "fieldentry"));
    item.essay = type == "WCT_Paragraph";
    item.question = shownOf(first(first(element, "presentation"), "mattext"));
    // What the format requires of every item, and what a reader that shows the first text of a feedback shows.
    EXPECT_NE(first(first(element, "resprocessing"), "respcondition"), nullptr) << type << " has a condition";
    for (const Element* feedback : all(element, "itemfeedback"))
        EXPECT_THAT(shownOf(first(feedback, "mattext")), testing::Not(testing::IsEmpty())) << type << " feedback";
    // Texts by identifier, for response labels and for both sides of a matching item. The
    // conditions below are read against this one map, so it must be complete before them.
    std::map<std::string, std::string> texts;
    for (const Element* label : all(element, "response_label")) {
        texts[label->Attribute("ident")] = shownOf(first(label, "mattext"));
        item.choices.push_back(texts[label->Attribute("ident")]);
    }
    // The last flow holds the choices of a matching item and the one before it the premises. Both
    // go into `texts`, but only the last one's texts become choices.
    const auto flows = all(element, "webct:matching_ext_flow");
    for (const Element* flow : flows)
        for (const Element* text : all(flow, "webct:matching_text_ext")) {
            texts[text->Attribute("ident")] = shownOf(first(text, "mattext"));
            if (flow == flows.back()) item.choices.push_back(texts[text->Attribute("ident")]);
        }
    for (const Element* condition : all(element, "respcondition")) {
        const Element* score = first(condition, "setvar");
        // Conditions that set no score, or one of zero or less, say nothing about the right
        // answer.
        if (!score || std::stod(textOf(score)) <= 0) continue;
        for (const Element* equal : all(condition, "varequal")) {
            const std::string respident = equal->Attribute("respident");
            const std::string value = textOf(equal);
            // A respident found among the texts is a premise, so the condition pairs it with the
            // choice that its value names. Otherwise the value is either the identifier of a
            // choice, replaced by its text, or the typed answer itself.
            if (texts.contains(respident))
                item.pairs[texts[respident]] = texts[value];
            else
                item.key.push_back(texts.contains(value) ? texts[value] : value);
        }
    }
    return item;
}

/// The files that a manifest's resources of that kind name, in its order.
std::vector<std::string> listedFiles(const std::string& archive, const std::string& manifest, const char* attribute,
                                     std::string_view kind) {
    tinyxml2::XMLDocument document;
    parse(document, outputOf("unzip", {"-p", archive, manifest}));
    std::vector<std::string> files;
    // Resources of another kind, or without the attribute, are passed over; of each that matches
    // only the first "file" is taken.
    for (const Element* resource : all(document.RootElement(), "resource"))
        if (const char* value = resource->Attribute(attribute); value && kind == value)
            files.push_back(first(resource, "file")->Attribute("href"));
    return files;
}

/// All the text below the element, as its reader shows it: character data read as HTML, elements as what they hold.
std::string visibleText(const tinyxml2::XMLNode* node) {
    std::string text;
    for (const tinyxml2::XMLNode* child = node ? node->FirstChild() : nullptr; child; child = child->NextSibling()) {
        // Character data in a CDATA section holds HTML source and needs shownText; ordinary text
        // has been unescaped by the parser and is taken as it is.
        if (const tinyxml2::XMLText* data = child->ToText())
            text += data->CData() ? shownText(data->Value()) : data->Value();
        else
            text += visibleText(child);
    }
    return text;
}

/// Each label of a key such as "A,C", trimmed.
std::vector<std::string> labelsOf(const std::string& key) {
    std::vector<std::string> labels;
    std::istringstream list{key};
    // Pieces that are empty or only spaces are dropped: "A, ,C" gives "A" and "C", and an empty
    // key gives no labels.
    for (std::string label; std::getline(list, label, ',');)
        if (const auto start = label.find_first_not_of(' '); start != std::string::npos)
            labels.push_back(label.substr(start, label.find_last_not_of(' ') - start + 1));
    return labels;
}

/// "True" or "False" for a true/false key however it is spelt.
std::string truthOf(std::string key) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Any other key gives an empty string, which readHtmlItems takes as a sign that the item is
    // not true/false.
    return key == "true" ? "True" : key == "false" ? "False" : std::string{};
}

} // namespace

std::string fromWindows1252(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Bytes outside 0x80 to 0x9F equal their code points. 0x80 finds U+20AC in the table; 0x81
        // finds 0, a gap, and becomes the replacement character U+FFFD.
        const char32_t point = code >= 0x80 && code < 0xA0 ? kWindows1252High[code - 0x80] : code;
        appendUtf8(text, point == 0 ? 0xFFFD : point);
    }
    return text;
}

std::string heldByWindows1252(const std::string& utf8) {
    std::string held;
    const std::u32string points = codePointsOf(utf8);
    for (const char32_t point : points) {
        // The control points U+0080 to U+009F are left out here, since the code page uses those
        // bytes for other characters. So U+20AC is kept through the table, while U+0081 and U+03B1
        // become "?".
        const bool latin = point < 0x80 || (point >= 0xA0 && point <= 0xFF);
        const bool high = std::ranges::find(kWindows1252High, point) != std::end(kWindows1252High);
        appendUtf8(held, latin || (high && point != 0) ? point : U'?');
    }
    return held;
}

std::string acceptedByWildcards(const std::string& pattern) {
    std::string accepted;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // The step to the star happens inside the append, so the star is added as itself and is
        // not seen again as a wildcard. A backslash before anything else is kept.
        if (pattern[at] == '\\' && at + 1 < pattern.size() && pattern[at + 1] == '*')
            accepted += pattern[++at];
        else if (pattern[at] == '*')
            accepted += kAnyText;
        else
            accepted += pattern[at];
    }
    return accepted;
}

std::string entryEndingIn(const std::string& archive, std::string_view tail) {
    for (const std::string& name : filesInZip(archive))
        if (name.ends_with(tail)) return outputOf("unzip", {"-p", archive, name});
    ADD_FAILURE() << "no " << tail << " in " << archive;
    return {};
}

// Goes through the direct children of the root, since the type of a question is the name of its
// element; children with other names are skipped.
std::vector<ReadItem> readBlackboard5(const std::string& xml) {
    tinyxml2::XMLDocument pool;
    parse(pool, xml);
    std::vector<ReadItem> items;
    for (const Element* question = pool.RootElement()->FirstChildElement(); question;
         question = question->NextSiblingElement()) {
        const std::string type = question->Name();
        if (!type.starts_with("QUESTION_")) continue;
        ReadItem item;
        item.question = shownOf(first(first(question, "BODY"), "TEXT"));
        item.essay = type == "QUESTION_ESSAY";
        std::map<std::string, std::string> texts; // by id
        // Both kinds go into one map and into `choices`, answers first, so a matching item lists
        // its premises there ahead of its matches.
        for (const auto* part : {"ANSWER", "CHOICE"})
            for (const Element* answer : all(question, part)) {
                const std::string raw = textOf(first(answer, "TEXT"));
                // A typed key is a pattern and is not read as HTML; the other types hold HTML.
                texts[answer->Attribute("id")] =
                    type == "QUESTION_FILLINBLANK" ? acceptedByWildcards(raw) : shownText(raw);
                item.choices.push_back(texts[answer->Attribute("id")]);
            }
        for (const Element* correct : all(question, "CORRECTANSWER")) {
            const std::string answer = texts[correct->Attribute("answer_id")];
            // A choice_id is given only where an answer is matched with a choice; without it the
            // answer itself scores.
            if (const char* choice = correct->Attribute("choice_id"))
                item.pairs[answer] = texts[choice];
            else
                item.key.push_back(answer);
        }
        items.push_back(item);
    }
    return items;
}

std::vector<ReadItem> readBlackboard6(const std::string& xml) {
    tinyxml2::XMLDocument pool;
    parse(pool, xml);
    std::vector<ReadItem> items;
    for (const Element* element : all(pool.RootElement(), "item")) {
        ReadItem item;
        const std::string type = textOf(first(element, "bbmd_questiontype"));
        item.essay = type == "Essay";
        item.question = shownOf(first(element, "mat_formattedtext"));
        std::map<std::string, std::string> labels;
        // Matching items are read in a branch of their own, because their premises, right column
        // and pairs stand in different places of the item and none of them fills `key`.
        if (type == "Matching") {
            std::map<std::string, std::string> premises;
            const auto rights = all(first(element, "presentation"), "flow");
            std::vector<std::string> rightColumn;
            // Only flows with an identifier belong to the right column; the others are layout or
            // hold premises.
            for (const Element* flow : rights)
                if (const char* ident = flow->Attribute("ident")) {
                    labels[ident] = shownOf(first(flow, "mat_formattedtext"));
                    rightColumn.push_back(ident);
                    item.choices.push_back(labels[ident]);
                }
            for (const Element* lid : all(element, "response_lid")) {
                // The reader takes a premise's choices from its first flow_label only.
                const Element* block = first(first(lid, "render_choice"), "flow_label");
                const auto offered = all(block, "response_label");
                // Every premise must offer as many labels as the right column has entries: with
                // four entries, a block of three is refused. The caller then gets an empty list,
                // not the items read so far.
                if (offered.size() != rightColumn.size()) return {}; // the item is refused
                // The text of a premise stands beside its response_lid, not in it, and so is
                // looked up from the parent.
                premises[lid->Attribute("ident")] = shownOf(first(lid->Parent()->ToElement(), "mat_formattedtext"));
            }
            for (const Element* equal : all(first(element, "resprocessing"), "varequal"))
                item.pairs[premises[equal->Attribute("respident")]] = labels[textOf(equal)];
            items.push_back(item);
            continue;
        }
        for (const Element* label : all(element, "response_label")) {
            const Element* formatted = first(label, "mat_formattedtext");
            // Labels without formatted text carry a plain "mattext", which is taken without
            // reading it as HTML.
            labels[label->Attribute("ident")] = formatted ? shownOf(formatted) : textOf(first(label, "mattext"));
            item.choices.push_back(labels[label->Attribute("ident")]);
        }
        for (const Element* condition : all(element, "respcondition")) {
            // The condition titled "incorrect" describes the wrong answer, so its values must not
            // reach the key.
            if (const char* title = condition->Attribute("title"); title && std::string_view{title} == "incorrect")
                continue;
            for (const Element* equal : all(condition, "varequal")) {
                // A value inside a "not" names a choice that must be left unchosen for the item to
                // score.
                if (std::string_view{equal->Parent()->ToElement()->Name()} == "not") continue;
                const std::string value = textOf(equal);
                // A value that is no label of this item is a typed answer, whose stars are
                // wildcards.
                item.key.push_back(labels.contains(value) ? labels[value] : acceptedByWildcards(value));
            }
        }
        items.push_back(item);
    }
    return items;
}

// A keyword line sets `field`, and the text lines after it belong to that field until the next
// keyword. The checks on a whole question run in endQuestion, when the next one starts or the file
// ends.
std::vector<ReadItem> readWebct(const std::string& bytes) {
    std::vector<ReadItem> items;
    std::string unix = fromWindows1252(bytes);
    // Makes CR, LF and CRLF all end a line for getline. CRLF leaves an empty line behind, which
    // the loop skips.
    std::ranges::replace(unix, '\r', '\n');
    std::istringstream lines{unix};
    std::string type, field, left;
    bool scores = false;
    double weights = 0;
    // The reader takes the file whole or not at all: one question it refuses drops every question of it.
    std::string refusal;
    const auto refuse = [&](const std::string& why) {
        // Keeps the first reason only. The question being read is already in `items`, so the size
        // is its number counted from 1.
        if (refusal.empty()) refusal = "question " + std::to_string(items.size()) + " " + why;
    };
    const auto endQuestion = [&] {
        if (items.empty()) return;
        // The tolerance covers the rounding of binary sums, not rounded weights: three weights of
        // 33.333 add up to 99.999 and are refused, while 33.333, 33.333 and 33.334 pass.
        constexpr double kFullWeight = 100, kTolerance = 1e-9;
        if (type == "MC" && std::abs(weights - kFullWeight) > kTolerance)
            refuse("has weights that sum to " + std::to_string(weights));
        if (type == "S" && items.back().key.empty()) refuse("is a short answer without an answer");
    };
    // ":ANSWER2:" and ":ANSWER:" head an answer; ":ANSWERS:" and ":ANSWERORDER:" do not.
    const auto isAnswer = [](const std::string& name) {
        return name.starts_with("ANSWER") &&
               std::ranges::all_of(name.substr(6), [](char c) { return std::isdigit(c); });
    };
    // A capital must follow the colon, so a line of text such as ":-)" is not taken as a keyword.
    const auto keyword = [](const std::string& line) {
        return line.size() > 1 && line[0] == ':' && std::isupper(line[1]);
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# Start of question")) {
            endQuestion();
            items.emplace_back();
            field.clear();
            type.clear();
            weights = 0;
            continue;
        }
        if (items.empty() || line.starts_with("#") || line.empty()) continue;
        ReadItem& item = items.back();
        if (keyword(line)) {
            field = line.substr(1, line.find(':', 1) - 1);
            if (field == "TYPE") {
                // For ":TYPE:MC:1" this takes what stands between the second colon and the third,
                // "MC". Without a third colon the rest of the line is taken. The answers below are
                // read by type, so this line must come before them.
                type = line.substr(6, line.find(':', 6) - 6);
                item.essay = type == "P";
            }
            if (type == "S" && isAnswer(field)) {
                const std::string rest = line.substr(line.find(':', 1) + 1);
                // From ":ANSWER1:colo*r:100:0:20:0" this leaves "colo*r", which is kept as
                // "colo<any text>r". The search runs from the end, so only the last occurrence of
                // the fields is cut off.
                item.key.push_back(acceptedByWildcards(rest.substr(0, rest.rfind(":100:0:20:0"))));
                item.choices.push_back(item.key.back());
            }
            if (type == "MC" && isAnswer(field)) {
                // stod stops at the first character that is no part of a number, so "33.333:H"
                // gives 33.333.
                const double weight = std::stod(line.substr(line.find(':', 1) + 1));
                // Remembered for the text line that follows, where the choice joins the key if its
                // weight is above zero. Weights of zero or less still count towards the sum.
                scores = weight > 0;
                weights += weight;
            }
            continue;
        }
        const std::string shown = shownText(line);
        if (field == "QUESTION") item.question += shown;
        if (type == "MC" && isAnswer(field)) {
            // Each line of text counts as a choice, so a choice is expected to stand on one line.
            item.choices.push_back(shown);
            if (scores) item.key.push_back(shown);
        }
        // The left side is held until the text of its ":R" line arrives and completes the pair.
        if (type == "M" && field.starts_with("L")) left = shown;
        if (type == "M" && field.starts_with("R")) {
            item.pairs[left] = shown;
            item.choices.push_back(shown);
        }
    }
    // No start line follows the last question, so its checks have to be run here.
    endQuestion();
    if (refusal.empty()) return items;
    ADD_FAILURE() << "WebCT refuses the whole file: " << refusal;
    return {};
}

std::vector<ReadItem> readQti(const std::string& archive) {
    std::vector<ReadItem> items;
    // Two levels of manifest: the package manifest names the question manifests, and each of these
    // names its item files.
    for (const std::string& question : listedFiles(archive, "imsmanifest.xml", "webct:coType", "webct.question"))
        for (const std::string& file : listedFiles(archive, question, "type", "imsqti_xmlv1p1")) {
            tinyxml2::XMLDocument document;
            parse(document, outputOf("unzip", {"-p", archive, file}));
            for (const Element* item : all(document.RootElement(), "item")) {
                items.push_back(readQtiItem(item));
                items.back().pictures = qtiPictures(item, file);
            }
        }
    return items;
}

std::vector<ReadItem> readHtmlItems(const std::string& page) {
    // Its lines break only between tags.
    std::string html;
    // Needed because "." in these expressions does not match a line break, and an item may span
    // several lines.
    std::ranges::copy_if(page, std::back_inserter(html), [](char c) { return c != '\r' && c != '\n'; });
    static const std::regex question{
        R"re(<li value="(\d+)"><div class="question">(.*?)</div>(.*?)<p class="key">Answer: (.*?)</p></li>)re"},
        choice{R"re(<li(?: value="(\d+)")?>(.*?)</li>)re"}, groupStart{R"re(<div class="group">)re"},
        groupEnd{R"re(</ol>\s*</div>)re"};
    // Where each matching group stands, and its shared choices.
    struct Group {
        std::size_t start, end;
        std::map<std::string, std::string> pairs;
    };
    std::vector<Group> groups;
    for (std::sregex_iterator at{html.begin(), html.end(), groupStart}, end; at != end; ++at) {
        const auto start = static_cast<std::size_t>(at->position(0));
        std::smatch close;
        const std::string rest = html.substr(start);
        // The group's lists: its choices, then its questions.
        const std::size_t first = rest.find("</ol>");
        // The first "</ol>" closes the shared choices, so the search for the group's end starts
        // behind its five characters. With start 100, that tag at 40 and the end found 200 further
        // on, the group ends at 345.
        std::regex_search(rest.cbegin() + static_cast<std::ptrdiff_t>(first + 5), rest.cend(), close, groupEnd);
        groups.push_back({start, start + first + 5 + static_cast<std::size_t>(close.position(0)), {}});
    }
    const auto groupOf = [&](std::size_t position) -> Group* {
        for (Group& group : groups)
            if (position > group.start && position < group.end) return &group;
        return nullptr;
    };
    std::vector<ReadItem> items;
    // Points into `groups`, which must not grow from here on, as that could move its elements.
    std::vector<Group*> itemGroups;
    for (std::sregex_iterator at{html.begin(), html.end(), question}, end; at != end; ++at) {
        const std::smatch& found = *at;
        ReadItem item;
        item.question = shownText(found[2]);
        const std::string rest = found[3], key = found[4];
        Group* group = groupOf(static_cast<std::size_t>(found.position(0)));
        if (group) {
            group->pairs[item.question] = shownText(key);
        } else if (rest.find("<ol type=\"A\">") != std::string::npos) {
            std::map<int, std::string> byOrdinal;
            int ordinal = 0;
            for (std::sregex_iterator c{rest.begin(), rest.end(), choice}; c != end; ++c) {
                // A value attribute sets the ordinal and an item without one counts on: items with
                // value 1, none and value 4 get 1, 2 and 4, so the last is "D".
                ordinal = (*c)[1].matched ? std::stoi((*c)[1]) : ordinal + 1;
                byOrdinal[ordinal] = shownText((*c)[2]);
                item.choices.push_back(byOrdinal[ordinal]);
            }
            for (const std::string& label : labelsOf(key)) {
                // "C" gives 3. A label longer than one character gives 0, which normally finds no
                // choice, and the key then says so instead of losing the label.
                const int wanted = label.size() == 1 ? label[0] - 'A' + 1 : 0;
                item.key.push_back(byOrdinal.contains(wanted) ? byOrdinal[wanted] : "no choice " + label);
            }
        } else if (const std::string truth = truthOf(key);
                   !truth.empty() && rest.find("True / False") != std::string::npos) {
            // Taken only when the item also shows "True / False"; a short answer that happens to
            // be "true" keeps its own spelling below.
            item.key = {truth};
        } else {
            item.key = {shownText(key)};
        }
        items.push_back(item);
        itemGroups.push_back(group);
    }
    // A second pass, because the pairs of a group are complete only after its last member was
    // read. Each member then gets all pairs of the group, not just its own.
    for (std::size_t index = 0; index < items.size(); ++index)
        if (itemGroups[index]) items[index].pairs = itemGroups[index]->pairs;
    return items;
}

std::vector<ReadItem> readTressalVersion(const std::string& xml) {
    tinyxml2::XMLDocument version;
    parse(version, xml);
    std::vector<ReadItem> items;
    if (!version.RootElement()) return items;
    for (const Element* question : all(version.RootElement(), "question")) {
        ReadItem item;
        const std::string type = question->Attribute("type") ? question->Attribute("type") : "";
        item.question = shownOf(first(question, "text"));
        // This sentence in the question's text is the only sign by which such an item is
        // recognised.
        item.missing = item.question.find("could not be formatted for on-line display") != std::string::npos;
        const std::string key = textOf(first(question, "key"));
        std::map<std::string, std::string> byLabel;
        for (const Element* answer : all(question, "answer")) {
            const char* label = answer->Attribute("label");
            byLabel[label ? label : ""] = shownOf(answer);
            item.choices.push_back(byLabel[label ? label : ""]);
        }
        if (type == "TrueFalse") {
            // A key that is neither word gives an empty entry, so `key` still has one element.
            item.key = {truthOf(key)};
        } else {
            // "A,C" becomes the texts of those two answers; a label that no answer has shows up in
            // the key as "no choice" with its name.
            for (const std::string& label : labelsOf(key))
                item.key.push_back(byLabel.contains(label) ? byLabel[label] : "no choice " + label);
        }
        items.push_back(item);
    }
    return items;
}

std::vector<ReadItem> readVrsProblems(const std::vector<std::string>& documents,
                                      const std::vector<std::string>& order) {
    std::vector<ReadItem> items;
    // Holds positions in `items`, not pointers, because the vector grows while documents are read.
    std::map<std::string, std::size_t> byIdentifier;
    const auto textOfProblem = [](const Element* problem) {
        const Element* text = first(problem, "questiontext");
        return visibleText(text ? text : first(problem, "text"));
    };
    for (const std::string& xml : documents) {
        tinyxml2::XMLDocument document;
        parse(document, xml);
        // A document may have several elements at its top level. `all` looks only below an
        // element, so one that is itself a problem is put in a list by hand.
        for (const Element* problem = document.RootElement(); problem; problem = problem->NextSiblingElement())
            for (const Element* each : problem->Name() == std::string_view{"problem"}
                                           ? std::vector<const Element*>{problem}
                                           : all(problem, "problem")) {
                const std::string type = each->Attribute("type") ? each->Attribute("type") : "";
                const std::string id = each->Attribute("id") ? each->Attribute("id") : "";
                if (type == "matching") {
                    std::map<std::string, std::string> pairs;
                    // Marks where this problem's items begin, so that the loop after the pairs can
                    // give every one of them the full set.
                    const std::size_t start = items.size();
                    for (const Element* pair : all(each, "pair")) {
                        ReadItem item;
                        item.question = textOfProblem(pair);
                        pairs[item.question] = visibleText(first(pair, "match"));
                        byIdentifier[pair->Attribute("id") ? pair->Attribute("id") : ""] = items.size();
                        items.push_back(item);
                    }
                    for (std::size_t member = start; member < items.size(); ++member) items[member].pairs = pairs;
                    continue;
                }
                ReadItem item;
                item.question = textOfProblem(each);
                item.essay = type == "essay";
                for (const Element* choice : all(each, "choice")) {
                    item.choices.push_back(visibleText(choice));
                    const char* status = choice->Attribute("status");
                    if (status && std::string_view{status} == "correct") item.key.push_back(item.choices.back());
                }
                // Typed answers join the same key as the correct choices.
                for (const Element* answer : all(each, "answer")) item.key.push_back(visibleText(answer));
                byIdentifier[id] = items.size();
                items.push_back(item);
            }
    }
    if (order.empty()) return items;
    std::vector<ReadItem> ordered;
    // Items that the order does not name are left out, identifiers without an item are skipped,
    // and one named twice gives its item twice. A matching problem is found by the identifiers of
    // its pairs, not by its own.
    for (const std::string& id : order)
        if (const auto found = byIdentifier.find(id); found != byIdentifier.end())
            ordered.push_back(items[found->second]);
    return ordered;
}

std::vector<std::string> dvmlListOrder(const std::string& list) {
    tinyxml2::XMLDocument document;
    std::vector<std::string> order;
    // Parses directly instead of through `parse`, so a text that is not XML gives an empty order
    // and does not fail the test.
    if (document.Parse(list.c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement() ||
        document.RootElement()->Name() != std::string_view{"list"})
        return order;
    for (const Element* question : all(document.RootElement(), "question"))
        if (const char* id = question->Attribute("id")) order.push_back(id);
    return order;
}

} // namespace quillet::test
