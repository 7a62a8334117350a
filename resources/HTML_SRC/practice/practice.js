// The practice test: shows the questions of data.js with their pictures, takes the answers and scores them in the
// browser. It needs no server: every file lies in this folder.
"use strict";

(function () {
    var count = all_answers.length;
    var kinds = typeof all_kinds === "string" ? all_kinds : "";
    var references = typeof reference === "object" ? reference : [];
    var rights = typeof all_right === "string" ? all_right.split(",") : [];
    var questions = [];
    var listedItems = {}; // The pictures of the items of matching lists, by the position of their question.

    function valueAt(text, index) {
        var value = parseInt(text.charAt(index), 36);
        return isNaN(value) ? 0 : value;
    }

    function element(name, className, text) {
        var made = document.createElement(name);
        if (className) made.className = className;
        if (text) made.textContent = text;
        return made;
    }

    function letter(place) {
        return String.fromCharCode(64 + place);
    }

    // Every answer that is right: those that data.js lists, or else the one key of a page made before it listed them.
    function rightAnswersAt(index, key) {
        var listed = rights[index];
        if (listed === undefined || listed === "") return [key];
        var places = [];
        for (var at = 0; at < listed.length; ++at) places.push(valueAt(listed, at));
        return places;
    }

    // "A", "A or C", "A, C or D".
    function either(names) {
        if (names.length < 2) return names.join("");
        return names.slice(0, -1).join(", ") + " or " + names[names.length - 1];
    }

    // Loads the pictures of a position in the order in which they were drawn, until one is missing.
    function loadPictures(position, done) {
        var found = [];
        (function next(n) {
            var picture = new Image();
            picture.onload = function () {
                // Drawn at a pixel to the point, which reads small on a screen.
                picture.style.width = Math.round(picture.naturalWidth * 1.4) + "px";
                found.push(picture);
                next(n + 1);
            };
            picture.onerror = function () {
                done(found);
            };
            picture.src = "questions/q" + position + "g" + n + ".jpg";
        })(1);
    }

    function choiceControl(question, place, picture) {
        var label = element("label", "choice");
        var input = element("input");
        input.type = "radio";
        input.name = "q" + question.position;
        input.value = String(place);
        input.setAttribute("data-place", String(place));
        label.appendChild(input);
        label.appendChild(element("span", "letter", letter(place) + ")"));
        if (picture) {
            picture.alt = "Choice " + letter(place);
            label.appendChild(picture);
        }
        return label;
    }

    function wordControl(question, place, word) {
        var label = element("label", "choice");
        var input = element("input");
        input.type = "radio";
        input.name = "q" + question.position;
        input.value = String(place);
        input.setAttribute("data-place", String(place));
        label.appendChild(input);
        label.appendChild(element("span", "", word));
        return label;
    }

    function matchNote(question) {
        return element("p", "note", "Choose the letter of the match of item " + question.position + " in the list above.");
    }

    // Instruction first and explanation last, when the question has them; the stem and the choices between.
    function build(question, pictures) {
        var section = question.section;
        if (question.hasInstruction && pictures.length > 0) {
            var instruction = pictures.shift();
            instruction.alt = "Instructions";
            section.appendChild(instruction);
        }
        if (question.hasExplanation && pictures.length > 0) question.explanation = pictures.pop();
        if (pictures.length === 0 && question.kind === "m") {
            // A later question of a matching list: its item is drawn in the list, and shown here again once loaded.
            question.premise = element("div", "choice premise");
            section.appendChild(question.premise);
            section.appendChild(matchNote(question));
        }

        if (question.kind === "m" && pictures.length > question.choices) {
            // A matching list, drawn at its first question: the questions, then every choice once, a foil too.
            var premises = pictures.length - question.choices;
            pictures.forEach(function (picture, index) {
                var row = element("div", "choice");
                var inList = index < premises;
                var mark = inList ? String(question.position + index) + "." : letter(index - premises + 1) + ")";
                row.appendChild(element("span", "letter", mark));
                picture.alt = inList ? "Question " + (question.position + index) : "Choice " + mark;
                if (inList) listedItems[question.position + index] = picture;
                row.appendChild(picture);
                section.appendChild(row);
            });
            section.appendChild(matchNote(question));
            for (var match = 1; match <= question.choices; ++match)
                section.appendChild(choiceControl(question, match, null));
        } else if (question.kind === "c" && pictures.length === question.choices + 1) {
            pictures[0].alt = "Question " + question.position;
            section.appendChild(pictures[0]);
            for (var place = 1; place <= question.choices; ++place)
                section.appendChild(choiceControl(question, place, pictures[place]));
        } else {
            pictures.forEach(function (picture, index) {
                picture.alt = index === 0 ? "Question " + question.position : "";
                section.appendChild(picture);
            });
            if (question.kind === "c" || question.kind === "m") {
                for (var choice = 1; choice <= question.choices; ++choice)
                    section.appendChild(choiceControl(question, choice, null));
            } else if (question.kind === "t") {
                section.appendChild(wordControl(question, 1, "True"));
                section.appendChild(wordControl(question, 0, "False"));
            } else {
                var answer = element("textarea");
                answer.rows = 3;
                answer.cols = 60;
                answer.setAttribute("aria-label", "Your answer");
                section.appendChild(answer);
            }
        }
        question.feedback = element("div", "feedback");
        question.feedback.hidden = true;
        section.appendChild(question.feedback);
    }

    // Each later question of a matching list shows its own item, copied from the list, above its choices.
    function showListedItems() {
        questions.forEach(function (question) {
            var item = question.premise && listedItems[question.position];
            if (!item) return;
            var copy = item.cloneNode(false);
            copy.alt = "Question " + question.position;
            question.premise.appendChild(element("span", "letter", question.position + "."));
            question.premise.appendChild(copy);
        });
    }

    function chosen(question) {
        var checked = question.section.querySelector("input[type=radio]:checked");
        return checked ? parseInt(checked.value, 10) : null;
    }

    function check() {
        var right = 0, scored = 0;
        questions.forEach(function (question) {
            var feedback = question.feedback;
            feedback.textContent = "";
            feedback.hidden = false;
            var answer = chosen(question);
            // A choice question of which no answer is marked right cannot be scored either.
            var unkeyed = question.kind !== "t" && question.rights.every(function (place) { return place < 1; });
            if (question.kind === "w" || unkeyed) {
                feedback.className = "feedback open";
                feedback.appendChild(element("p", "", unkeyed
                    ? "No answer of this question is marked right, so it is not scored." : "Not scored."));
            } else {
                ++scored;
                var correct = answer !== null && question.rights.indexOf(answer) >= 0;
                if (correct) ++right;
                feedback.className = "feedback " + (correct ? "right" : "wrong");
                var expected = question.kind === "t" ? (question.key ? "True" : "False")
                    : either(question.rights.map(letter));
                var several = question.rights.length > 1;
                feedback.appendChild(element("p", "", correct
                    ? (several ? "Right. Any of " + expected + " is right." : "Right.")
                    : (answer === null ? "Not answered. " : "Not quite. ") +
                        (several ? "Any of " + expected + " is right." : "The answer is " + expected + ".")));
                feedback.setAttribute("data-correct", correct ? "1" : "0");
            }
            if (question.explanation) {
                question.explanation.alt = "Explanation";
                feedback.appendChild(question.explanation);
            }
            if (question.reference && question.reference !== "0")
                feedback.appendChild(element("p", "reference", "See page " + question.reference + "."));
        });
        var score = document.getElementById("score");
        // A score of nothing out of nothing would read as a failed test.
        score.textContent = scored
            ? "Score: " + right + " of " + scored + " (" + Math.round(100 * right / scored) + "%)"
            : "This test has no questions that are scored here.";
        score.setAttribute("data-right", String(right));
        score.setAttribute("data-scored", String(scored));
    }

    function startAgain() {
        questions.forEach(function (question) {
            question.section.querySelectorAll("input").forEach(function (input) { input.checked = false; });
            question.section.querySelectorAll("textarea").forEach(function (area) { area.value = ""; });
            question.feedback.hidden = true;
        });
        document.getElementById("score").textContent = "";
        window.scrollTo(0, 0);
    }

    function showTitle() {
        var parts = decodeURIComponent(window.location.pathname).split("/");
        var folder = parts.length > 1 ? parts[parts.length - 2] : "";
        var title = typeof all_title === "string" && all_title ? all_title : folder;
        if (!title) return;
        document.title = title + " - Practice Test";
        document.getElementById("title").textContent = title;
    }

    var main = document.getElementById("questions");
    var loading = count;
    for (var index = 0; index < count; ++index) {
        var question = {
            position: index + 1,
            key: valueAt(all_answers, index),
            rights: rightAnswersAt(index, valueAt(all_answers, index)),
            choices: valueAt(all_maxAnswers, index),
            hasInstruction: all_instruction.charAt(index) === "1",
            hasExplanation: all_explain.charAt(index) === "1",
            kind: kinds.charAt(index) || "c",
            reference: references[index],
            section: element("section", "question")
        };
        question.section.id = "question" + question.position;
        question.section.appendChild(element("h2", "", "Question " + question.position));
        main.appendChild(question.section);
        questions.push(question);
        (function (question) {
            loadPictures(question.position, function (pictures) {
                build(question, pictures);
                if (--loading === 0) {
                    showListedItems();
                    document.body.setAttribute("data-ready", "1");
                }
            });
        })(question);
    }
    if (count === 0) document.body.setAttribute("data-ready", "1");
    document.getElementById("check").addEventListener("click", check);
    document.getElementById("again").addEventListener("click", startAgain);
    showTitle();
})();
