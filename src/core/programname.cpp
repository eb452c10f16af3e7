#include "programname.h"

#include <QRegularExpression>
#include <QStringList>

QString appImageName(const QString &fileName)
{
    QString base = fileName;
    if (base.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive))
        base.chop(9);
    // Names run "Tool-1.4.2-x86_64", "Tool_v2_amd64", "tool-linux-x86_64", "Tool 3":
    // the name is what comes before the first version, platform or architecture part.
    // "x86_64" splits at its underscore; its "x86" ends the name.
    static const QRegularExpression separators(QStringLiteral("[-_ .]"));
    static const QRegularExpression version(QStringLiteral("^[vV]?[0-9]+(\\.[0-9A-Za-z+~]+)*$"));
    static const QStringList platformParts{
        QStringLiteral("x86"),     QStringLiteral("x64"),    QStringLiteral("amd64"),  QStringLiteral("i386"),
        QStringLiteral("i686"),    QStringLiteral("aarch64"), QStringLiteral("arm64"), QStringLiteral("armhf"),
        QStringLiteral("armv7l"),  QStringLiteral("universal"), QStringLiteral("linux"), QStringLiteral("linux64"),
        QStringLiteral("gnu"),     QStringLiteral("glibc"),  QStringLiteral("musl"),   QStringLiteral("appimage"),
    };
    // Release channels and editions name a build of the program, not another program:
    // "LibreOffice-fresh.full" and "LibreOffice-still.basic" are both LibreOffice.
    static const QStringList editionParts{
        QStringLiteral("fresh"),   QStringLiteral("still"),   QStringLiteral("stable"),  QStringLiteral("beta"),
        QStringLiteral("alpha"),   QStringLiteral("nightly"), QStringLiteral("daily"),   QStringLiteral("preview"),
        QStringLiteral("canary"),  QStringLiteral("insiders"), QStringLiteral("continuous"), QStringLiteral("lts"),
        QStringLiteral("full"),    QStringLiteral("basic"),   QStringLiteral("standard"), QStringLiteral("portable"),
    };
    // A commit of the build ("Inkscape-e7c3feb"): seven or more hexadecimal digits, one
    // of them a digit, so that a word such as "facade" or "decade" stays part of the name.
    static const QRegularExpression buildHash(QStringLiteral("^(?=.*[0-9])[0-9A-Fa-f]{7,}$"));
    // A regular expression matches nothing in text that is not valid UTF-16, such as
    // the lone surrogates that stand for the bytes of a name that is not UTF-8; the
    // parts are looked for in a copy where each stands as U+FFFD, at the same places.
    QString probe = base;
    for (QChar &c : probe) {
        if (c.isSurrogate())
            c = QChar::ReplacementCharacter;
    }
    qsizetype end = 0;
    for (qsizetype start = 0; start <= probe.size();) {
        const qsizetype next = probe.indexOf(separators, start);
        const qsizetype stop = next < 0 ? probe.size() : next;
        const QString part = probe.mid(start, stop - start);
        if (start > 0
            && (version.match(part).hasMatch() || buildHash.match(part).hasMatch()
                || platformParts.contains(part, Qt::CaseInsensitive) || editionParts.contains(part, Qt::CaseInsensitive)))
            break;
        end = stop;
        if (next < 0)
            break;
        start = next + 1;
    }
    const QString name = base.left(end).trimmed();
    return name.isEmpty() ? base : name;
}

// QString::toCaseFolded() makes U+FFFD of a lone surrogate, which stands for a byte of
// a name that is not UTF-8: two names that differ there would fold alike. Each lone
// surrogate is kept as it is; everything else is folded.
QString caseFoldedName(const QString &name)
{
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name.at(i + 1)));
            folded.append(QString::fromUcs4(&code, 1));
            ++i;
        } else if (c.isSurrogate()) {
            folded.append(c);
        } else {
            folded.append(c.toCaseFolded());
        }
    }
    return folded;
}

QString foldedName(const QString &name)
{
    const QString folded = caseFoldedName(name);
    QString bare = folded;
    bare.removeIf([](QChar c) { return c == u' ' || c == u'-' || c == u'_' || c == u'.'; });
    return bare.size() < 3 ? folded : bare;
}
