/*
 * Reads PDF files back through command-line tools and reduces their output to page texts, placed
 * words and pictures that tests can check. Each reader starts one program, waits for it without a
 * time limit, and marks the test as failed on a bad exit but still goes on with whatever output
 * there is. The page texts can then be split into forms or searched for choices, patterns and
 * counts. The last function works on the other side of printing: it fills a header or footer with
 * text and fields.
 */
#include "support/PrintedPages.h"

#include "embed/TemplateCode.h"
#include "model/documents/MDocument.h"
#include "model/fields/Fields.h"
#include "model/sets/MAdornment.h"
#include "render/pages/PrintLoop.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <regex>
#include <sstream>

namespace quillet::test {

// pdftotext ends each page with a form feed, which getline takes as the end of a line. A blank
// page thus still counts, as an empty string, and nothing extra follows the last page.
std::vector<std::string> pdfPages(const std::string& path) {
    QProcess reader;
    reader.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    EXPECT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0) << path;
    std::istringstream text{reader.readAllStandardOutput().toStdString()};
    std::vector<std::string> pages;
    for (std::string page; std::getline(text, page, '\f');) pages.push_back(page);
    return pages;
}

std::map<char, PrintedForm> formsIn(const std::vector<std::string>& pages) {
    // The word boundaries keep longer codes out: "AB-2" does not match, "B-2" does.
    static const std::regex pageNumber{R"(\b([A-Y])-\d+\b)"};
    std::map<char, PrintedForm> forms;
    for (const std::string& page : pages) {
        std::smatch last;
        // The last match on the page decides, so a page that mentions "A-1" in a question and has
        // "B-2" at its foot goes to form B.
        for (std::sregex_iterator match{page.begin(), page.end(), pageNumber}, end; match != end; ++match)
            last = *match;
        // A page without such a number belongs to no form and is left out.
        if (last.empty()) continue;
        PrintedForm& form = forms[last[1].str()[0]];
        (countOf(page, "Answer Key") > 0 ? form.key : form.test) += page;
    }
    return forms;
}

// The lazy group stops at the first gap of two spaces: in "A) 12   B) 15", the letter A gives "12"
// and B gives "15". No match gives an empty string. The letter goes into the pattern as it is, and
// `from` must not lie beyond the end of the text.
std::string choiceAfter(const std::string& text, std::size_t from, char letter) {
    const std::regex choice{std::string{"(^|\\s)"} + letter + R"(\) +(.+?)( {2,}|\n|$))"};
    std::smatch found;
    if (!std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), found, choice)) return {};
    return found[2];
}

std::vector<std::pair<int, int>> pdfPictureSizes(const std::string& path) {
    QProcess reader;
    reader.start("pdfimages", {"-list", QString::fromStdString(path)});
    EXPECT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0) << path;
    // After two heading lines, one line a picture: page, number, type, width, height ...
    std::istringstream lines{reader.readAllStandardOutput().toStdString()};
    std::vector<std::pair<int, int>> sizes;
    // The heading lines need no skipping, because their first field is not a number and the
    // extraction fails. The type keeps out masks, which pdfimages lists under other names.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields{line};
        int page = 0, number = 0, width = 0, height = 0;
        std::string type;
        if (fields >> page >> number >> type >> width >> height && type == "image") sizes.emplace_back(width, height);
    }
    return sizes;
}

// pdftoppm writes its files beside the PDF, so that "out/a.pdf" gives "out/a.pdf.page-1.pgm" and
// so on. The path must name its folder, and no other file there may begin with the same prefix,
// since it would be read and removed as a page.
std::vector<std::string> pdfPagePictures(const std::string& path, int dotsPerInch) {
    const std::string prefix = path + ".page";
    QProcess drawer;
    drawer.start("pdftoppm", {"-gray", "-r", QString::number(dotsPerInch), QString::fromStdString(path),
                              QString::fromStdString(prefix)});
    EXPECT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0) << path;
    const std::filesystem::path folder = std::filesystem::path{prefix}.parent_path();
    const std::string stem = std::filesystem::path{prefix}.filename().string();
    // The names are collected first, so that no file is removed while the folder is still being
    // read.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator{folder})
        if (entry.path().filename().string().starts_with(stem)) files.push_back(entry.path());
    // pdftoppm pads the page numbers to one width, so that they sort as their names do.
    std::ranges::sort(files);
    std::vector<std::string> pictures;
    for (const auto& file : files) {
        std::ifstream in{file, std::ios::binary};
        pictures.emplace_back(std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{});
        // Removed once read, so that a later call for the same PDF does not find these pages
        // again.
        std::filesystem::remove(file);
    }
    return pictures;
}

namespace {

/// A word as typed, from the markup that the reader wraps it in.
QString unescaped(QString word) {
    // The ampersand must come last: "&amp;lt;" stands for the typed text "&lt;", and replacing
    // "&amp;" first would turn it into "<".
    static const std::pair<const char*, const char*> kEntities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                                    {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, text] : kEntities) word.replace(entity, text);
    return word;
}

} // namespace

std::vector<PrintedWord> pdfWords(const std::string& path) {
    QProcess reader;
    reader.start("pdftotext", {"-bbox", QString::fromStdString(path), "-"});
    EXPECT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0) << path;
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    // One pattern matches both page and word tags, so they come in document order and each word
    // gets the number of the page tag last seen.
    static const QRegularExpression tag{
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"};
    std::vector<PrintedWord> words;
    int page = 0;
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        if (found.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        const double left = found.captured(1).toDouble(), top = found.captured(2).toDouble();
        // The reader gives edges, from which the extents are derived: yMin 700 and yMax 712 give a
        // height of 12. Height stands before width in PrintedWord.
        words.push_back({unescaped(found.captured(5)).toStdString(), page, left, top,
                         found.captured(4).toDouble() - top, found.captured(3).toDouble() - left});
    }
    return words;
}

std::vector<std::string> printedPages(PageLayout& layout, const std::string& path) {
    EXPECT_TRUE(UPrint(layout, PrintRequest::toPdf(path)));
    return pdfPages(path);
}

// Index 0 of each match is the whole and group n is at index n. A group that took no part gives an
// empty string, so the indexes never shift.
std::vector<std::vector<std::string>> findAll(const std::string& text, const std::string& pattern) {
    const std::regex expression{pattern};
    std::vector<std::vector<std::string>> matches;
    for (std::sregex_iterator match{text.begin(), text.end(), expression}, end; match != end; ++match)
        matches.emplace_back(match->begin(), match->end());
    return matches;
}

std::string joined(const std::vector<std::string>& pages) {
    return std::accumulate(pages.begin(), pages.end(), std::string{});
}

// Matches do not overlap: "aa" is found once in "aaa". The part must not be empty, or the search
// would not move on.
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

int pageWith(const std::vector<std::string>& pages, const std::string& part) {
    for (std::size_t index = 0; index < pages.size(); ++index)
        if (countOf(pages[index], part) > 0) return static_cast<int>(index) + 1;
    return 0;
}

// Works from the end to the start, because swapping a marker for a field may shift what follows it
// but not what comes before. In "#/@" the marker at 2 is replaced first, and the one at 0 is still
// where `text` says.
void setAdornmentText(MProblemSet& set, AdornmentPlace place, const MString& text) {
    const auto adornment = set.getDocument()->newAdornment();
    set.setAdornment(place, adornment);
    // Makes a text only when the new adornment came without one.
    if (!adornment->getText()) adornment->setText(set.getDocument()->newFormattedText());
    MFormattedText& content = *adornment->getText();
    content.setPlainText(text);
    for (int index = text.length() - 1; index >= 0; --index) {
        if (text[index] != u'#' && text[index] != u'@') continue;
        // Selects the marker alone and clears it, so that the field goes in where it stood.
        content.setSelection(index, index + 1);
        content.clearSelection();
        if (text[index] == u'#')
            insertPageNumberField(content);
        else
            content.insertEquationTemplate(TemplateCode::NumberField);
    }
}

} // namespace quillet::test
