#pragma once

#include "support/Builders.h"

#include <map>
#include <set>
#include <string>
#include <vector>

/// Tests drawn from a seed, of every question type that the exports carry, with the texts that trip their readers
/// (escapes, letters beyond ASCII, bold, equations and pictures), and the keys that they print. Make them inside a
/// `ModelFixture`. Each question's text begins with a tag, "Q12:", and each choice's with one of its own, "c3", so
/// that a reader finds them again whatever it shows of the rest.
namespace quillet::test {

/// What the test's own key says of one printed question.
struct Keyed {
    std::string tag; ///< What the question's text begins with.
    std::multiset<std::string> right;
    /// A typed key is right when it is one of these, and the first must be among what the item takes.
    std::vector<std::string> typed;
    std::vector<std::string> printed; ///< The same keys as the test prints them, for a page that shows them.
    std::map<std::string, std::string> pairs;
    bool essay = false;
    bool pictureChoice = false; ///< A choice that is a picture alone shows no text.
    /// A matching question after the first of its run, which gets no item where the run's first is one item for all.
    bool laterMember = false;
};

/// Draws into the test, from the seed, how it shows true/false, bimodal and vocabulary questions, and then questions
/// up to `questions` (a matching run may take it past): the same ones for the same seed.
void drawTest(unsigned seed, TestExam& exam, int questions);
/// The same questions into the testbank's present section.
void drawTestbank(unsigned seed, TestBank& bank, int questions);

/// The key of the test or testbank as it stands, question for question; a matching run's members each carry the
/// run's pairs.
std::vector<Keyed> keyOf(MProblemSet& set);

/// The tag that leads a choice's text; every choice has one but a picture alone ("picture"), and the words of a
/// true/false key stay as they are.
std::string tagOf(const std::string& text);

} // namespace quillet::test
