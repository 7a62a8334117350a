/*
 * Expands export scripts line by line into an output file. A script is looked for among the user's
 * own files and then among the program's, and read whole; Expansion walks its lines, follows
 * calls, repeats and conditional blocks, and passes plain lines to expandScriptLine. That function
 * strips comments, puts in bound values, chooses inline conditionals and last asks the target's
 * resolver for fields. The order matters, because a bound value may complete a field's path and a
 * conditional may drop a field. Whether a script wrote anything is passed back up, since a repeat
 * without a condition ends by it.
 */
#include "export/scripts/ExportScript.h"

#include "export/CExportCommand.h"
#include "platform/os/Folders.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/LineFile.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace quillet {
namespace {

constexpr const char* kScriptFolder = "exportdata";
constexpr const char* kCall = "~%";
constexpr const char* kRepeat = "#repeat";
// Counts "#repeat" and the blank after it, so that "#repeat (#n < 4)" leaves "(#n < 4)".
constexpr int kRepeatPrefixLength = 8;
constexpr const char* kIf = "#if (";
constexpr const char* kElse = "#else";
constexpr const char* kEndIf = "#endif";
constexpr const char* kReference = "{~%";
constexpr int kReferenceLength = 3;
constexpr const char* kIndexReference = "{~%#index}";
constexpr const char* kCommentStart = "<!--";
constexpr const char* kCommentEnd = "-->";

// Bound values stand in the line with these in place of the characters that open script syntax, until the line is
// done, so that a title holding "{~%" or "#if (" stays text.
constexpr char16_t kBrace = 0xE000;
constexpr char16_t kHash = 0xE001;

MString shielded(MString value) {
    value.replace(u"{", MString{kBrace});
    value.replace(u"#", MString{kHash});
    return value;
}

MString unshielded(MString line) {
    line.replace(MString{kBrace}, u"{");
    line.replace(MString{kHash}, u"#");
    return line;
}

void logScriptError(const MString& message) {
    // Outside a running export there is no log to write to, and the message is dropped.
    if (auto* command = CExportCommand::currentExportCommand()) command->logIssue("\tError\t" + message);
}

/// The file in `folder` whose name is `name` with case ignored; `names` are the folder's file names.
MString findIgnoringCase(const MString& folder, const std::vector<MString>& names, const MString& name) {
    const auto found =
        std::ranges::find_if(names, [&](const MString& each) { return each.equals(name, Case::Ignore); });
    // The path is built from the name as the folder has it, so it also opens where file names are
    // case-sensitive.
    return found == names.end() ? MString{} : makeFilePath(folder, *found);
}

std::vector<MString> fileNamesIn(const MString& folder) {
    std::vector<MString> names;
    try {
        for (const os::FolderEntry& entry : os::listFolder(folder.toUtf8()))
            if (!entry.isFolder) names.push_back(MString::fromUtf8(entry.name));
    } catch (const std::exception&) { // A folder that is not there holds no script.
    }
    return names;
}

/// The user's own scripts, looked for afresh each time, so that an edited folder counts at the next export.
MString findOwnScript(const MString& name) {
    const MString folder = getAppFolderPath(kScriptFolder);
    if (!os::isFolder(folder.toUtf8())) return {};
    return findIgnoringCase(folder, fileNamesIn(folder), name);
}

/// The scripts that come with the program, which never change while it runs: their folder is listed once. An export
/// opens several scripts for every question, and the phrase lists for every question of a testbank.
MString findBuiltInScript(const MString& name) {
    // Keyed by the folder's path, so a different resource folder would get a listing of its own.
    static std::map<MString, std::vector<MString>> listed;
    const MString folder = getResourceFilePath(kScriptFolder);
    auto known = listed.find(folder);
    if (known == listed.end()) known = listed.emplace(folder, fileNamesIn(folder)).first;
    return findIgnoringCase(folder, known->second, name);
}

/// A file source whose lines are read once, so that the expander can walk them.
class ScriptLines {
public:
    explicit ScriptLines(TextSource& source) {
        // An empty string marks the end, both here and in next(), so the loops that walk a script
        // need only one test.
        for (MString line = source.readLine(); !line.isEmpty(); line = source.readLine()) lines_.push_back(line);
    }
    /// Empty at the end.
    MString next() { return position_ < lines_.size() ? lines_[position_++] : MString{}; }

private:
    std::vector<MString> lines_;
    std::size_t position_ = 0;
};

bool isDirective(const MString& line, const char* directive) {
    return line.startsWith(directive);
}

int bindingIndex(const ScriptBindings& bindings, const MString& name) {
    const auto found = std::ranges::find(bindings, name, &ScriptBinding::name);
    // -1 means not bound, since 0 is the first binding.
    return found == bindings.end() ? -1 : static_cast<int>(found - bindings.begin());
}

// Scope "question" and field "topic" give "question.topic". When either is empty the other stands
// alone, without a stray dot.
MString relativePath(const MString& scope, const MString& field) {
    if (scope.isEmpty()) return field;
    return field.isEmpty() ? scope : MString::concat(scope, ".", field);
}

/// Skips the lines of a nested block up to its own "#endif".
void skipNestedBlock(ScriptLines& lines) {
    // Starts at 1 because the caller has already read the block's own "#if (".
    int depth = 1;
    for (MString line = lines.next(); !line.isEmpty(); line = lines.next()) {
        if (isDirective(line, kIf))
            ++depth;
        else if (line == kEndIf && --depth == 0)
            return;
    }
}

/// Skips a false branch: stops after its "#else" or "#endif".
void skipFalseBranch(ScriptLines& lines) {
    // After an "#else" the caller simply goes on reading, which makes the else branch ordinary
    // lines. Nested blocks are skipped whole, so that their "#else" is not taken for this one.
    for (MString line = lines.next(); !line.isEmpty(); line = lines.next()) {
        if (isDirective(line, kIf))
            skipNestedBlock(lines);
        else if (line == kElse || line == kEndIf)
            return;
    }
}

/// Drops the rest of a taken block after its "#else".
void dropElseBranch(ScriptLines& lines) {
    for (MString line = lines.next(); !line.isEmpty(); line = lines.next()) {
        stripScriptComments(line);
        if (isDirective(line, kIf))
            skipNestedBlock(lines);
        else if (line == kEndIf)
            return;
    }
}

/// "#n" of "(#n < 4)": the first "#" and the letters and digits after it.
MString loopVariable(const MString& condition) {
    // A condition without "#" has no loop variable and gives an empty name.
    const int start = condition.find(u'#');
    if (start < 0) return {};
    int end = start + 1;
    while (end < condition.length() && (std::isalnum(condition[end]) != 0 && condition[end] < 0x80)) ++end;
    return condition.substring(start, end - start);
}

struct Expansion {
    // Held by reference, so the target has to outlive the expansion; nested calls share it and
    // differ only in depth.
    const ScriptTarget& target;
    int depth;

    bool call(const MString& line, const MString& scope, const ScriptBindings& bindings) const {
        // The line is expanded before the name is cut from it, so a call can be built from values:
        // with #n bound to 2, "~%list[{~%#n}]" calls "list[2]". The 2 drops the "~%".
        const MString name = expandScriptLine(line, target, scope, bindings).substring(2);
        return expand(name, scope, bindings);
    }

    bool expand(const MString& name, const MString& callerScope, const ScriptBindings& callerBindings) const {
        // Stops scripts that call themselves, directly or through others, from recursing without
        // end.
        if (depth >= kDeepestScriptCall) {
            logScriptError(MString::concat("Export scripts call each other too deeply at \"", name, "\""));
            return false;
        }
        const auto source = openExportScript(scriptBaseName(name));
        if (!source) {
            // A missing script is noted in the output as well as in the log, and counts as having
            // written nothing.
            target.output.appendLine(MString::concat("Unable to locate script: \"", name, "\""));
            logScriptError(MString::concat("Unable to locate script: \"", name, "\""));
            return false;
        }
        ScriptLines lines{*source};
        const MString argument = scriptArgument(name);
        // Scopes add up along the calls: "list[choice]", called in the scope "question", works in
        // "question.choice". A call without an argument keeps the caller's scope.
        const MString scope = argument.isEmpty() ? callerScope : relativePath(callerScope, argument);
        // A copy, so that what a repeat binds in this script does not reach the caller.
        ScriptBindings bindings = callerBindings;
        const Expansion inner{target, depth + 1};
        bool written = false;
        for (MString line = lines.next(); !line.isEmpty(); line = lines.next()) {
            if (isDirective(line, kCall)) {
                // The call stands before `written`, because the other order would skip it once
                // something had been written.
                written = inner.call(line, scope, bindings) || written;
            } else if (isDirective(line, kRepeat)) {
                // The line after the "#repeat" is the one to repeat; it is taken here and not met
                // again by this loop.
                written = inner.repeat(line, lines.next(), scope, bindings, name) || written;
            } else if (isDirective(line, kIf)) {
                stripScriptComments(line);
                // When the condition holds, nothing is skipped: the branch's lines are read by
                // this same loop up to its "#else" or "#endif".
                if (!evaluateScriptCondition(line, target, scope, bindings)) skipFalseBranch(lines);
            } else if (isDirective(line, kElse)) {
                // An "#else" met here ends a branch that was taken, since skipFalseBranch has
                // already passed the one of a false branch.
                dropElseBranch(lines);
            } else if (isDirective(line, kEndIf)) {
                continue;
            } else if (const MString text = expandScriptLine(line, target, scope, bindings); !text.isEmpty()) {
                // A line that expands to nothing is left out of the file and does not count as
                // written.
                target.output.appendText(text);
                written = true;
            }
        }
        return written;
    }

    /// The repeated call; leaves the last pass's binding of a loop variable in force.
    bool repeat(MString header, MString repeated, const MString& scope, ScriptBindings& bindings,
                const MString& script) const {
        stripScriptComments(header);
        stripScriptComments(repeated);
        const MString condition = header.substring(kRepeatPrefixLength);
        const MString variable = loopVariable(condition);
        bool written = false;
        ScriptBindings pass = bindings;
        for (int counter = 1;; ++counter) {
            // Bounds a condition that stays true, or a call that writes something on every pass.
            if (counter > kMostRepeatPasses) {
                logScriptError(MString::concat("A repeat in \"", script, "\" does not end"));
                break;
            }
            MString line = repeated;
            // Replaced as text before the call, so the counter can be used even when there is no
            // condition to bind a variable.
            line.replace(kIndexReference, MString{counter});
            // Each pass starts from the script's own bindings, so counters do not pile up.
            pass = bindings;
            if (!condition.isEmpty()) {
                pass.push_back({variable, MString{counter}});
                // Tested before the call: "(#n < 4)" makes passes 1, 2 and 3 and stops at 4.
                if (!evaluateScriptCondition(condition, target, scope, pass)) break;
            }
            const bool passWrote = call(line, scope, pass);
            written = passWrote || written;
            // Without a condition, the first pass that writes nothing ends the repeat, for
            // instance when the items it asks for run out.
            if (condition.isEmpty() && !passWrote) break;
        }
        // The binding kept is that of the pass that failed the test, so after "(#n < 4)" the rest
        // of the script sees #n as 4.
        if (!condition.isEmpty()) bindings = pass;
        return written;
    }
};

MString substituteBindings(const MString& line, const ScriptBindings& bindings) {
    MString result = line;
    for (int start = result.find(kReference); start >= 0; start = result.find(kReference, start)) {
        const int end = result.find(u'}', start);
        if (end < 0) break;
        const int index = bindingIndex(bindings, result.substring(start + 3, end - start - 3));
        // A field's path may hold a bound value: "{~%typed[{~%#f}]}".
        if (index < 0) {
            // Steps over the opening "{~%" only, so that a reference inside is found next. In
            // "{~%typed[{~%#f}]}" with #f bound to 2 the outer one is not bound, the inner one is
            // replaced, and "{~%typed[2]}" is left for resolveReferences.
            start += kReferenceLength;
            continue;
        }
        const MString value = shielded(bindings[static_cast<std::size_t>(index)].value);
        result.remove(start, end + 1 - start);
        result.insert(start, value);
        // Goes on behind the value, so that what was put in is not searched.
        start += value.length();
    }
    return result;
}

MString chooseInlineConditionals(MString line, const ScriptTarget& target, const MString& scope,
                                 const ScriptBindings& bindings) {
    for (int start = line.find(kIf); start >= 0; start = line.find(kIf, start)) {
        // The nearest "#endif" closes the conditional, so inline ones do not nest. One without an
        // "#endif", or without a ")" before it, stays in the line as text.
        const int endIf = line.find(kEndIf, start);
        if (endIf < 0) break;
        const int close = line.find(u')', start);
        if (close < 0 || close > endIf) break;
        const MString span = line.substring(start, endIf - start);
        const int elseAt = span.find(kElse);
        const int thenEnd = elseAt < 0 ? span.length() : elseAt;
        // Measured from the start of the span: in "#if (a)x#elsey" the condition takes 7
        // characters, the first part is "x" and the second "y".
        const int conditionEnd = close - start + 1;
        const MString thenPart = span.substring(conditionEnd, std::max(0, thenEnd - conditionEnd));
        const MString elsePart = elseAt < 0 ? MString{} : span.substring(elseAt + 5);
        const bool taken = evaluateScriptCondition(span.substring(0, conditionEnd), target, scope, bindings);
        line.remove(start, endIf + 6 - start);
        // The search resumes at the same place, since the chosen part now stands where the
        // conditional began.
        line.insert(start, taken ? thenPart : elsePart);
    }
    return line;
}

MString resolveReferences(MString line, const ScriptTarget& target, const MString& scope) {
    for (int start = line.find(kReference); start >= 0; start = line.find(kReference, start)) {
        const int end = line.find(u'}', start);
        if (end < 0) break;
        const MString path = relativePath(scope, line.substring(start + 3, end - start - 3));
        // Without a resolver each reference becomes empty. A value is shielded and then stepped
        // over, so a "{~%" inside it is not resolved in turn.
        const MString value = target.resolver ? shielded(target.resolver(target.context, path)) : MString{};
        line.remove(start, end + 1 - start);
        line.insert(start, value);
        start += value.length();
    }
    return line;
}

/// The operand's bound value, else itself, then what the resolver makes of it.
MString operandValue(const MString& operand, const ScriptTarget& target, const MString& scope,
                     const ScriptBindings& bindings) {
    const int index = bindingIndex(bindings, operand);
    const MString name = index < 0 ? operand : bindings[static_cast<std::size_t>(index)].value;
    if (!target.resolver) return name;
    // Literals take this way too: in the scope "item", the 4 of "(#n < 4)" is asked for as
    // "item.4", so the resolver has to give a number back for it.
    return target.resolver(target.context, MString::concat(scope, ".", unshielded(name)));
}

long wholeNumber(const MString& text) {
    const MString trimmed = text.trimmed();
    const auto value = trimmed.toDouble();
    // Text that is no number, or a fraction such as 2.5, counts as 0 in a comparison.
    if (!value || *value != static_cast<double>(static_cast<std::int32_t>(*value))) return 0;
    return static_cast<std::int32_t>(*value);
}

} // namespace

std::unique_ptr<TextSource> openExportScript(const MString& name) {
    // Names can be built from field values, so one with a path separator or a leading dot is
    // refused; this keeps the lookup inside the two script folders.
    if (name.isEmpty() || name.contains("/") || name.contains("\\") || name.startsWith(".")) return nullptr;
    // The user's script comes first and so replaces a built-in one of the same name.
    if (const MString own = findOwnScript(name); !own.isEmpty()) return std::make_unique<TextFileReader>(own);
    if (const MString builtIn = findBuiltInScript(name); !builtIn.isEmpty())
        return std::make_unique<TextFileReader>(builtIn);
    return nullptr;
}

bool expandExportScript(const MString& name, const ScriptTarget& target, const MString& scope,
                        const ScriptBindings& bindings) {
    return Expansion{target, 0}.expand(name, scope, bindings);
}

MString expandScriptLine(MString line, const ScriptTarget& target, const MString& scope,
                         const ScriptBindings& bindings) {
    // Comments go before any value is put in, so a "<!--" inside a value stays in the text.
    stripScriptComments(line);
    line = substituteBindings(line, bindings);
    line = chooseInlineConditionals(line, target, scope, bindings);
    // The real "{" and "#" come back only after the last search for syntax.
    return unshielded(resolveReferences(line, target, scope));
}

bool evaluateScriptCondition(const MString& condition, const ScriptTarget& target, const MString& scope,
                             const ScriptBindings& bindings) {
    const int open = condition.find(u'(');
    if (open < 0) return false;
    const int firstBlank = condition.find(u' ', open);
    if (firstBlank < 0) {
        // Without a blank the condition is a single operand, true when its value is not empty. The
        // lengths assume that ")" is the last character: "(a)" leaves "a".
        const MString operand = condition.substring(open + 1, condition.length() - open - 2);
        return !operandValue(operand, target, scope, bindings).isEmpty();
    }
    const int secondBlank = condition.find(u' ', firstBlank + 1);
    // A comparison needs a blank on both sides of its operator, as in "(#n < 4)".
    if (secondBlank < 0) return false;
    const long left =
        wholeNumber(operandValue(condition.substring(open + 1, firstBlank - open - 1), target, scope, bindings));
    const long right = wholeNumber(operandValue(
        condition.substring(secondBlank + 1, condition.length() - secondBlank - 2), target, scope, bindings));
    // The operator is told by its last character and the one before it: "<=" ends in "=" after
    // "<", while "=" and "==" both test for equality.
    const char16_t last = condition[secondBlank - 1];
    const char16_t before = secondBlank >= 2 ? condition[secondBlank - 2] : u' ';
    switch (last) {
    case u'<': return left < right;
    case u'>': return left > right;
    case u'=':
        if (before == u'<') return left <= right;
        if (before == u'>') return left >= right;
        return left == right;
    default: return false;
    }
}

void stripScriptComments(MString& line) {
    for (int start = line.find(kCommentStart); start >= 0; start = line.find(kCommentStart, start)) {
        // Looks past the four characters of "<!--", so that its own dashes cannot serve as the
        // end.
        const int end = line.find(kCommentEnd, start + 4);
        // A comment that is not closed takes the rest of the line. The search then goes on at the
        // same place, where the remaining text has moved up.
        line.remove(start, end < 0 ? INT32_MAX : end + 3 - start);
    }
}

MString scriptBaseName(const MString& name) {
    const int open = name.find(u'[');
    return open < 0 ? name : name.substring(0, open);
}

MString scriptArgument(const MString& name) {
    const int open = name.find(u'[');
    // Drops the last character as the closing bracket and keeps inner ones: "a[b[2]]" gives
    // "b[2]".
    return open < 0 ? MString{} : name.substring(open + 1, name.length() - open - 2);
}

} // namespace quillet
