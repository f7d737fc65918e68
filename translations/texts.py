"""The translations of the program's texts, read by fill.py.

EN: Chinese source texts in English. ZH: English source texts in Chinese,
and Chinese source texts worded anew so every screen says the same thing
the same way. A key is a source text, or (context, source text) for a text
one context words apart."""

EN = {
}

ZH = {
}
