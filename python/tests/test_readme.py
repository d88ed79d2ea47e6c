"""The README's Python examples run as shown (doctest)."""

import doctest
import os
import re

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def python_blocks():
    with open(README, encoding="utf-8") as file:
        return re.findall(r"^```python\n(.*?)^```$", file.read(), re.S | re.M)


def test_readme_python_runs_as_shown():
    blocks = python_blocks()
    assert blocks, "the README shows no Python"
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    for n, text in enumerate(blocks):
        runner.run(parser.get_doctest(text, {}, f"README block {n}", README, 0))
    assert runner.summarize(verbose=False).failed == 0
