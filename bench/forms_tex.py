#!/usr/bin/env python3
"""A job like `print/forms` for pdflatex: 25 forms of 100 multiple-choice questions with fractions, and their keys."""
import random

random.seed(1)
number = lambda: random.randint(2, 99)
print(r"\documentclass{article}\usepackage{mathpazo}\setlength{\textwidth}{6.5in}\setlength{\textheight}{9in}"
      r"\setlength{\oddsidemargin}{0in}\setlength{\topmargin}{-.5in}\begin{document}")
for form in range(25):
    print(r"\section*{Form %d}\begin{enumerate}" % form)
    for _ in range(100):
        a, b, c = number(), number(), number()
        print(r"\item A train covers %d miles in %d hours at a steady speed. Solve $\frac{%d}{x}+\sqrt{%d}=%d$"
              r" and choose the closest answer.\par" % (a, b, a, b, c))
        print(*(r"\makebox[1.4in][l]{%s) $\frac{%d}{%d}$}" % (letter, number(), number()) for letter in "ABCD"))
    print(r"\end{enumerate}\newpage", ", ".join(f"{n}) {random.choice('ABCD')}" for n in range(1, 101)), r"\newpage")
print(r"\end{document}")
