#include "installation.h"

#include "core/programname.h"

namespace {

bool wordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// `word` in `text` with no letter or digit right before or after it.
bool containsWord(const QString &text, const QString &word)
{
    if (word.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !wordCharacter(text.at(at - 1))) && (end == text.size() || !wordCharacter(text.at(end))))
            return true;
    }
    return false;
}

} // namespace

void Installation::addNames(const QStringList &given)
{
    for (const QString &name : given) {
        for (const QString &form : {name.trimmed(), appImageName(name.trimmed())}) {
            const QString folded = foldedName(form);
            if (!folded.isEmpty() && !names.contains(folded))
                names.append(folded);
        }
    }
}

void Installation::addIdNames(const QString &id)
{
    QStringList forms{id};
    for (qsizetype dot = id.indexOf(u'.'); dot >= 0; dot = id.indexOf(u'.', dot + 1)) {
        if (dot + 1 < id.size())
            forms.append(id.sliced(dot + 1));
    }
    for (const QString &form : forms) {
        const QString folded = foldedName(form);
        if (!folded.isEmpty() && !names.contains(folded))
            names.append(folded);
    }
}

bool Installation::goesBy(const QString &folded) const
{
    if (names.contains(folded))
        return true;
    if (kind != Kind::Unreadable)
        return false;
    return containsWord(text, folded) || containsWord(bareText, folded);
}

void Installation::setText(const QString &shown)
{
    // The bytes as written ("obs studio") and with the separators a folded name drops
    // ("obsstudio"), so that either form of a name is found.
    text = caseFoldedName(shown);
    bareText = text;
    bareText.removeIf([](QChar c) { return c == u' ' || c == u'-' || c == u'_' || c == u'.'; });
}
