#!/usr/bin/env python3
"""A Moodle XML file of COUNT multiple-choice questions for `quillet-trial import`: four choices, each with feedback, and
general feedback. With CHAPTERS above 1 (10 unless given) the first category holds two fifths of the questions and the
others share the rest; with 1 the file names no category. One question in ten says "photosynthesis", the word that the
figures search for, and a few hold words that no dictionary knows.

    bench/trial/moodle_questions.py COUNT FILE.xml [CHAPTERS]
"""
import random
import sys
from xml.sax.saxutils import escape

WORDS = ("the of and to in is that for it as with was on be by this are from or which an at not have had but "
         "cell energy water light force motion planet orbit carbon oxygen atom molecule reaction acid base salt "
         "heat pressure volume density mass weight gravity current voltage circuit magnet wave sound speed "
         "distance time river mountain climate weather season rainfall desert forest ocean island coast history "
         "empire kingdom treaty war peace trade market price supply demand growth population city village farm "
         "number fraction decimal percent ratio angle triangle circle square area perimeter equation graph").split()
UNKNOWN = ["qwelt", "brannix", "sollop", "vintrae", "plomber", "gastrel", "fennock", "drumble"]
CHOICES = 4


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    chapters = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    rng = random.Random(count)

    def sentence(length):
        words = [rng.choice(WORDS) for _ in range(length)]
        if rng.random() < 0.3:
            words[rng.randrange(length)] = rng.choice(UNKNOWN)
        if rng.random() < 0.1:
            words[rng.randrange(length)] = "photosynthesis"
        return " ".join(words).capitalize()

    def html(text):
        return f'<text>{escape("<p>" + text + "</p>")}</text>'

    first = count if chapters == 1 else count * 2 // 5
    shares = [first] + [(count - first) // (chapters - 1)] * (chapters - 1) if chapters > 1 else [count]
    shares[-1] += count - sum(shares)
    with open(out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<quiz>\n')
        for chapter, share in enumerate(shares, 1):
            if chapters > 1:
                f.write(f'<question type="category"><category><text>$course$/Chapter {chapter}</text></category>'
                        '</question>\n')
            for number in range(1, share + 1):
                right = rng.randrange(CHOICES)
                f.write(f'<question type="multichoice">\n<name><text>Question {chapter}.{number}</text></name>\n'
                        f'<questiontext format="html">{html(sentence(12) + "?")}</questiontext>\n'
                        f'<generalfeedback format="html">{html(sentence(9) + ".")}</generalfeedback>\n'
                        '<defaultgrade>1</defaultgrade><penalty>0.3333333</penalty><hidden>0</hidden>\n'
                        '<single>true</single><shuffleanswers>true</shuffleanswers>'
                        '<answernumbering>abc</answernumbering>\n')
                for choice in range(CHOICES):
                    f.write(f'<answer fraction="{100 if choice == right else 0}" format="html">{html(sentence(3))}'
                            f'<feedback format="html">{html(sentence(5) + ".")}</feedback></answer>\n')
                f.write('</question>\n')
        f.write('</quiz>\n')


if __name__ == "__main__":
    main()
