#pragma once

#include "model/sets/MProblemSet.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
class PageLayout;
}

namespace quillet::test {

/// A word as a PDF file places it, in points from the top of its page.
struct PrintedWord {
    std::string text;
    int page; ///< From 1.
    double left, top, height, width;
};

/// The text of each page of a PDF file, spaced as it is printed.
std::vector<std::string> pdfPages(const std::string& path);
/// Prints the layout to that file and reads it back. Fails the test when it is not printed.
std::vector<std::string> printedPages(PageLayout& layout, const std::string& path);

/// Every word of a PDF file, in reading order.
std::vector<PrintedWord> pdfWords(const std::string& path);

/// Each page of a PDF file as a grey picture at `dotsPerInch`, in the bytes of a PGM file.
std::vector<std::string> pdfPagePictures(const std::string& path, int dotsPerInch);

/// The width and height in pixels of each picture that a PDF file holds, masks left out.
std::vector<std::pair<int, int>> pdfPictureSizes(const std::string& path);

/// One form as it comes off the printer: the pages for the students, and the answer key.
struct PrintedForm {
    std::string test, key;
};
/// By the letter of the page numbers, "B-2"; the key comes behind its form and says "Answer Key".
std::map<char, PrintedForm> formsIn(const std::vector<std::string>& pages);
/// What follows "A) " in the text from `from` on, up to a wide gap or the end of the line.
std::string choiceAfter(const std::string& text, std::size_t from, char letter);

/// Every match of the pattern in the text, each as its whole and its groups.
std::vector<std::vector<std::string>> findAll(const std::string& text, const std::string& pattern);

std::string joined(const std::vector<std::string>& pages);
int countOf(const std::string& text, const std::string& part);
/// The first page, from 1, that has the text; 0 for none.
int pageWith(const std::vector<std::string>& pages, const std::string& part);

/// Gives the set a header or footer, in which '#' stands for a page-number field and '@' for a chapter field.
void setAdornmentText(MProblemSet& set, AdornmentPlace place, const MString& text);

} // namespace quillet::test
