/*
 * Turns a question's variables and criteria into one "vardefseq" and writes the expressions that
 * refer to them. Definitions are appended to a single body while two maps keyed by variable number
 * collect the value expressions, which become the closing arrays. The table of list indexes is
 * state shared by the whole namespace: writing the definitions resets and fills it, and the
 * expression and plot conversions read it. A question's definitions therefore have to be written
 * before its other expressions are converted. Expressions that do not parse are reported to the
 * running export command and leave an empty text.
 */
#include "export/fields/VariableDefinitions.h"

#include "calc/expression/ExprParser.h"
#include "calc/expression/ExpressionCompiler.h"
#include "export/CExportCommand.h"
#include "export/fields/QuestionFields.h"
#include "export/fields/XhtmlFieldText.h"
#include "export/xhtml/XmlText.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"

#include <array>
#include <map>
#include <optional>
#include <set>

namespace quillet {
namespace {

constexpr const char* kPlaceholder = "~%1";
// The scan needs just the variable elements of the converted texts, so it asks for variables as
// definitions and for the verification setting.
constexpr std::uint32_t kTemporaryScanFlags =
    0x10 | xhtml_flag::kVariablesAsDefinitions | xhtml_flag::kVerifyPlaceholders;

/// For each variable number, the variable whose index chooses its element; 0 for one that is no list. It holds for
/// the question whose definitions were written last, so that its plots and texts name list elements alike.
std::array<int, kMostExportedVariables + 1> listIndexes{};

// Drops the message when no export command is running. Callers carry on after it, so an error
// leaves a gap in the document but does not stop it.
void logError(const MString& message) {
    if (CExportCommand* command = CExportCommand::currentExportCommand()) command->logIssue("\tError\t" + message);
}

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

MString quoted(const MString& value) {
    return MString::concat("\"", value, "\"");
}

MString expressionElement(const MString& value) {
    return MString::concat("<expression>", value, "</expression>");
}

// Inserts the expression as it stands; escaping it is the caller's part.
MString vardef(const MString& name, const char* type, const MString& expression) {
    return MString::concat("<vardef name=", quoted(name), " type=", quoted(type), ">\n", expressionElement(expression),
                           "\n</vardef>\n");
}

// Elements count from 1, the same range that indexExpression draws from.
MString arraydef(const MString& name, const char* type, const std::vector<MString>& values) {
    MString text = MString::concat("<arraydef name=", quoted(name), " type=", quoted(type), ">\n");
    for (std::size_t i = 0; i < values.size(); ++i)
        text += MString::concat("<arrayelem index=", quoted(MString{static_cast<int>(i + 1)}), ">",
                                expressionElement(values[i]), "</arrayelem>\n");
    return text + "</arraydef>\n";
}

MString variableElement(const MString& name, const MString& index) {
    return MString::concat("<variable name=", quoted(name), " indexvar=", quoted(index), "/>");
}

MString numericValue(const MString& value) {
    MString text = xmlEscape(value);
    text.replace("\\", "");
    return text;
}

// Escapes first, because the conversion adds markup of its own that a later escape would turn into
// plain text.
MString stringValue(const MString& value) {
    return convertToXhtml(xmlEscape(value), false);
}

/// The contents of each "{" ... "}" of a list as it is written.
std::vector<MString> bracedGroups(const MString& definition) {
    std::vector<MString> groups;
    // "{2}{5}" gives "2" and "5". Groups do not nest: the first "}" ends a group, and a "{" with
    // no "}" after it ends the scan.
    for (int open = definition.find(u'{'); open >= 0; open = definition.find(u'{', open + 1)) {
        const int close = definition.find(u'}', open);
        if (close < 0) break;
        groups.push_back(definition.substring(open + 1, close - open - 1));
        open = close;
    }
    return groups;
}

/// A string value ends with its "\x".
MString withoutStringEnd(MString value) {
    if (value.endsWith("\\x")) value.remove(value.length() - 2);
    return value;
}

/// The values of one tuple of a parallel list, one per member: a number ends at ",", a string at "\x,".
std::vector<MString> tupleValues(const MString& tuple, const std::vector<bool>& isString) {
    // The result has one entry for each member whatever the tuple holds, so callers may index it
    // by member. For a number, a string and a number, "3,a,b\x,5" gives "3", "a,b" and "5": the
    // comma inside the string does not end it.
    std::vector<MString> values;
    int at = 0;
    for (std::size_t member = 0; member < isString.size(); ++member) {
        const bool last = member + 1 == isString.size();
        const MString separator = isString[member] ? "\\x," : ",";
        const int end = last ? -1 : tuple.find(separator, at);
        // The last member takes the rest of the tuple, and so does one whose separator is missing;
        // members after that one get empty texts.
        if (end < 0) {
            values.push_back(withoutStringEnd(tuple.substring(at)));
            at = tuple.length();
        } else {
            values.push_back(tuple.substring(at, end - at));
            at = end + separator.length();
        }
    }
    return values;
}

// The entry points into the lists being written and is not owned, so this must not outlive them.
struct Generated {
    int number = 0;
    bool isString = false;
    const CalcNameLists::Generated* entry = nullptr;
};

// "$3" is string variable 3 and "3" is numeric variable 3. A name without a number becomes 0,
// which the setters ignore.
Generated readGenerated(const CalcNameLists::Generated& entry) {
    const bool isString = entry.name.startsWith("$");
    const int number = (isString ? entry.name.substring(1) : entry.name).toLong().value_or(0);
    return {number, isString, &entry};
}

/// Builds the document piece by piece, in the order in which it is written.
class DefinitionWriter {
public:
    explicit DefinitionWriter(MQuestion& question) : question_(question) {}

    MString write(const CalcNameLists& lists) {
        const auto& generated = lists.generatedVariables;
        // Generated variables go first because they record the lists. The criteria and calculated
        // statements after them look those records up to write "v3" as "v3[v3i]".
        for (std::size_t i = 0; i < generated.size();) i += writeGenerated(generated, i);
        criteria(lists.generationClauses);
        for (const auto& calculated : lists.calculatedVariables) {
            const int number = calculated.name.toLong().value_or(0);
            // The array refers to the variable by name; its expression stands once, in the vardef.
            setNumeric(number, "v" + calculated.name);
            body_ += vardef("v" + calculated.name, "float",
                            xmlEscape(exportExpression(calculated.statement, "Illegal variable definition.")));
        }
        criteria(lists.calculationClauses);
        temporaryVariables();
        return assemble();
    }

private:
    /// Writes the statement at `first`, or the parallel list it begins; answers how many statements it took.
    std::size_t writeGenerated(const std::vector<CalcNameLists::Generated>& all, std::size_t first) {
        std::size_t count = 1;
        // Members of a parallel list are neighbours with the same listGroup; 0 marks a statement
        // on its own. Groups 0, 7, 7 make the calls answer 1 and then 2.
        if (all[first].listGroup != 0)
            while (first + count < all.size() && all[first + count].listGroup == all[first].listGroup) ++count;
        std::vector<Generated> members;
        for (std::size_t i = first; i < first + count; ++i) members.push_back(readGenerated(all[i]));
        if (count > 1)
            writeParallelList(members);
        else
            writeSingle(members.front());
        return count;
    }

    // Splits the shared tuples into one array per member, all read through one index, so that the
    // drawn values come from the same tuple. Only the first member's definition is read. For
    // numeric 3 and string 4 with "{1,red\x}{2,blue\x}", v3 holds 1 and 2, vS4 holds red and blue,
    // and v3i is "rand(1,2)".
    void writeParallelList(const std::vector<Generated>& members) {
        std::vector<bool> isString;
        for (const Generated& member : members) isString.push_back(member.isString);
        const std::vector<MString> tuples = bracedGroups(members.front().entry->definition);
        const MString index = MString::concat(nameOf(members.front()), "i");
        for (std::size_t m = 0; m < members.size(); ++m) {
            const Generated& member = members[m];
            // Without tuples the arrays are still written, empty, and the index becomes "1".
            if (tuples.empty()) logError("Illegal variable definition.");
            std::vector<MString> values;
            for (const MString& tuple : tuples) {
                const MString value = tupleValues(tuple, isString)[m];
                values.push_back(member.isString ? stringValue(value) : numericValue(value));
            }
            body_ += arraydef(nameOf(member), member.isString ? "richstring" : "float", values);
            if (member.isString) {
                setString(member.number, variableElement(nameOf(member), index));
            } else {
                setNumeric(member.number, MString::concat(nameOf(member), "[", index, "]"));
                // rewriteArrayReferences spells an index as "v", the number and "i". A string in
                // first place has an index such as "vS4i", which that spelling cannot give, so
                // nothing is recorded then.
                if (!members.front().isString) recordList(member.number, members.front().number);
            }
        }
        body_ += vardef(index, "int", indexExpression(static_cast<int>(tuples.size())));
    }

    void writeSingle(const Generated& variable) {
        const MString& definition = variable.entry->definition;
        const MString name = nameOf(variable);
        // A number in braces is a list even with one element. A string needs two groups or more,
        // because a single one, "{red\x}", is a fixed text.
        if (definition.containsChar(u'{') && (!variable.isString || bracedGroups(definition).size() > 1)) {
            std::vector<MString> values;
            for (const MString& value : bracedGroups(definition))
                values.push_back(variable.isString ? stringValue(withoutStringEnd(value)) : numericValue(value));
            body_ += arraydef(name, variable.isString ? "richstring" : "float", values);
            body_ += vardef(name + "i", "int", indexExpression(static_cast<int>(values.size())));
            const MString element = variableElement(name, name + "i");
            if (variable.isString) {
                setString(variable.number, element);
            } else {
                setNumeric(variable.number, element);
                recordList(variable.number, variable.number);
            }
        } else if (variable.isString) {
            // A string written without braces is used whole. It gets no vardef, so the strings
            // array alone holds its value.
            const std::vector<MString> value = bracedGroups(definition);
            setString(variable.number, stringValue(withoutStringEnd(value.empty() ? definition : value.front())));
        } else {
            setNumeric(variable.number, name);
            body_ += vardef(name, "float", definition);
        }
    }

    void criteria(const std::vector<MString>& clauses) {
        for (const MString& clause : clauses)
            for (const MString& condition : criterionConditions(clause))
                body_ += MString::concat("<criteria>\n", expressionElement(xmlEscape(condition)), "\n</criteria>\n");
    }

    /// The computed fractions and roots of the question's texts name their parts by made-up variables.
    void temporaryVariables() {
        // The made-up names appear only in converted markup, so each text has to be converted once
        // to find them.
        std::vector<MRefPtr<MFormattedText>> texts{question_.getText(), question_.getComment(),
                                                   question_.getExplanation()};
        for (const auto& answer : question_.getAnswers()) {
            texts.push_back(answer->getText());
            texts.push_back(answer->getFeedback());
        }
        for (const auto& text : texts)
            if (text) collectTemporaries(convertXhtmlFieldText(*text, kTemporaryScanFlags));
    }

    void collectTemporaries(const MString& xhtml) {
        for (int at = xhtml.find("<variable "); at >= 0; at = xhtml.find("<variable ", at + 1)) {
            const int end = xhtml.find("/>", at);
            // Cut at the element's own end, so that an attribute of a later element is not taken
            // for one of this element.
            const MString element = xhtml.substring(at, end < 0 ? INT32_MAX : end - at);
            for (const char* attribute : {" name=", " p2="}) {
                const int place = element.find(attribute);
                if (place < 0) continue;
                const MString value = quotedValueAfter(element, place);
                // The set lets a name through once, however many texts use it, which keeps it from
                // being defined twice.
                if (value.startsWith("t") && temporaries_.insert(value).second)
                    body_ += vardef(value, "float", temporaryExpression(value));
            }
        }
    }

    // The name spells out its value: "tv3" is "v3", "tvv3" is "numerics[v3]", and other names just
    // lose their first two characters. A final "n" negates, so "tv3n" gives "-v3".
    static MString temporaryExpression(const MString& name) {
        const bool negated = name.endsWith("n");
        const MString core = negated ? name.substring(0, name.length() - 1) : name;
        MString expression;
        // Tested before "tv", which "tvv3" also begins with and which would give "vv3".
        if (core.startsWith("tvv"))
            expression = MString::concat("numerics[v", core.substring(3), "]");
        else if (core.startsWith("tv"))
            expression = "v" + core.substring(2);
        else
            expression = core.substring(2);
        return negated ? "-" + expression : expression;
    }

    static MString nameOf(const Generated& variable) {
        return MString::concat(variable.isString ? "vS" : "v", MString{variable.number});
    }

    // Guards the arrays and also the subscript of listIndexes, whose last valid number is
    // kMostExportedVariables.
    static bool inRange(int number) { return number >= 1 && number <= kMostExportedVariables; }

    void setNumeric(int number, const MString& value) {
        if (inRange(number)) numerics_[number] = value;
    }
    void setString(int number, const MString& value) {
        if (inRange(number)) strings_[number] = value;
    }
    static void recordList(int number, int index) {
        if (inRange(number)) listIndexes[static_cast<std::size_t>(number)] = index;
    }

    // Gives nothing when no variable was set, even if criteria were collected. The maps are
    // sorted, so elements come out by ascending number whatever the order of the statements.
    MString assemble() const {
        if (numerics_.empty() && strings_.empty()) return {};
        MString text = "<vardefseq>\n" + body_;
        if (!numerics_.empty()) {
            text += "<arraydef name=\"numerics\" type=\"float\">\n";
            for (const auto& [number, value] : numerics_)
                text += MString::concat("<arrayelem index=", quoted(MString{number}), ">", expressionElement(value),
                                        "</arrayelem>\n");
            text += "</arraydef>\n";
        }
        if (!strings_.empty()) {
            text += "<arraydef name=\"strings\" type=\"richstring\">\n";
            // String values are already markup, so they sit in a div and not in an expression
            // element.
            for (const auto& [number, value] : strings_)
                text += MString::concat("<arrayelem index=", quoted(MString{number}), "><xhtml:div>", value,
                                        "</xhtml:div></arrayelem>\n");
            text += "</arraydef>\n";
        }
        return text + "</vardefseq>";
    }

    MQuestion& question_;
    // All definitions and criteria in the order written; the two arrays follow it in assemble.
    MString body_;
    std::map<int, MString> numerics_;
    std::map<int, MString> strings_;
    std::set<MString> temporaries_;
};

} // namespace

MString writeVariableDefinitions(MQuestion& question) {
    const MRefPtr<MCalcVariant> variables = question.getVariables();
    if (!variables) return {};
    // recordList sets entries but clears none, so an index left from the previous question would
    // make a plain variable look like a list.
    listIndexes.fill(0);
    variables->generateValues();
    return DefinitionWriter{question}.write(variables->getNameLists());
}

MString exportExpression(const MString& postfix, const MString& error) {
    const ExprTree tree = parseExpression(postfix.view());
    if (!tree) {
        logError(error);
        return {};
    }
    return rewriteArrayReferences(tree->print(ExprNode::PrintMode::Calculation));
}

// If variable 3 is chosen by the index of variable 1, "v3+v31" becomes "v3[v1i]+v31". Run it once
// on a text: a second pass would index the same names again.
MString rewriteArrayReferences(const MString& text) {
    MString result = text;
    for (int number = 1; number <= kMostExportedVariables; ++number) {
        const int index = listIndexes[static_cast<std::size_t>(number)];
        if (index == 0) continue;
        const MString name = "v" + MString{number};
        const MString element = MString::concat(name, "[v", MString{index}, "i]");
        for (int at = result.find(name); at >= 0; at = result.find(name, at)) {
            const int after = at + name.length();
            // A digit after the match means a longer number, as "v3" in "v31".
            if (after < result.length() && isDigit(result[after])) {
                at = after;
                continue;
            }
            result.remove(at, name.length());
            result.insert(at, element);
            // Steps over the inserted element, which begins with the name itself and would
            // otherwise be matched without end.
            at += element.length();
        }
    }
    return result;
}

std::vector<MString> criterionConditions(const MString& criterion) {
    MString text = criterion;
    if (text.startsWith("n(")) {
        text = text.substring(2);
        if (text.endsWith(")")) text.remove(text.length() - 1);
    }
    const MString operators = "<>=&";
    MString expression = "!(";
    // Each operand is a postfix expression and is exported by itself, while a run of operator
    // characters is copied whole, so "<=" stays together.
    for (int at = 0; at < text.length();) {
        int end = at;
        while (end < text.length() && !operators.containsChar(text[end])) ++end;
        expression += exportExpression(text.substring(at, end - at), "Illegal criteria definition.");
        int after = end;
        while (after < text.length() && operators.containsChar(text[after])) ++after;
        // These spaces are what the replacement below looks for around a lone "&".
        if (after > end) expression += MString::concat(" ", text.substring(end, after - end), " ");
        at = after;
    }
    expression += ")";
    expression.replace(" & ", ")!(");

    std::vector<MString> conditions;
    for (int at = 0; at < expression.length();) {
        // With a, b, c and d for the operands, "n(a=b&c>d)" has become "!(a = b)!(c > d)" here.
        // Cutting after the first ")" gives "!(a = b)" and "!(c > d)".
        const int close = expression.find(")!(", at);
        const int end = close < 0 ? expression.length() : close + 1;
        conditions.push_back(expression.substring(at, end - at));
        at = end;
    }
    return conditions;
}

// Four elements give "rand(1,4)".
MString indexExpression(int count) {
    return count < 2 ? MString{"1"} : MString::concat("rand(1,", MString{count}, ")");
}

MString variableReferenceExpression(const MString& text) {
    MString result = text;
    // The definitions write the "$" of a string variable's name as S.
    const auto nameAt = [&result](int at, int codeLength) {
        result.remove(at, codeLength);
        result.insert(at, "v");
        if (at + 1 < result.length() && result[at + 1] == u'$') result.setCharAt(at + 1, u'S');
        return at + 1;
    };
    // The long form goes first, because the next loop would take its "\v" for the short one. The
    // closing "\v" is removed before the opening code, while the positions found still hold.
    for (int at = result.find("\\v\\o"); at >= 0; at = result.find("\\v\\o", at)) {
        const int close = result.find("\\v", at + 4);
        if (close >= 0) result.remove(close, 2);
        at = nameAt(at, 4);
    }
    for (int at = result.find("\\v"); at >= 0; at = result.find("\\v", at)) at = nameAt(at, 2);
    return rewriteArrayReferences(result);
}

MString plotExpression(const MString& text) {
    const std::optional<MString> equation = expressionToEquation(text, u"xyt");
    if (!equation) return variableReferenceExpression(text);
    MString expression = exportExpression(*equation, "Illegal expression.");
    // These numbers lie above kMostExportedVariables, so the list rewriting in exportExpression
    // leaves them alone and they can be renamed afterwards.
    const std::pair<const char*, const char*> kFreeVariables[] = {{"v51", "x"}, {"v52", "y"}, {"v53", "t"}};
    for (const auto& [evaluator, name] : kFreeVariables) expression.replace(evaluator, name);
    return expression;
}

} // namespace quillet
