/*
 * Scans source for user-visible text that names another platform's features. stringLiterals walks
 * C++ or QML/JavaScript source character by character and collects string literals with their
 * starting lines. For C++, withoutOtherPlatformCode first blanks the Q_OS_MACOS branches, and
 * foreignTexts then matches each literal against a word list. One test runs the scanner over small
 * snippets with known counts; the other runs it over every file under src and qml.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Every text the application can show lives in a string literal of its C++ or its
// QML. None may speak of another platform's computer, file manager or settings: on
// this build those facts come from the platform's own words, and only code built for
// that other platform (inside #if defined(Q_OS_MACOS)) may spell them.

namespace {

// The word boundaries around Mac keep "Contents/MacOS/app" from matching. The match is case
// sensitive, so MacOS there does not hit macOS either.
const QRegularExpression foreignWords(QStringLiteral(
    R"(\bMac\b|macOS|Macintosh|\bFinder\b|Full Disk Access|Touch ID|System Settings|Privacy (&|and) Security)"));

struct Literal
{
    int line = 0;
    QString text;
};

// Blanks the lines that only a build for the other platform compiles, keeping the line count.
QString withoutOtherPlatformCode(const QString &source)
{
    static const QRegularExpression opensOther(QStringLiteral(R"(^\s*#\s*(if\s+defined\s*\(\s*Q_OS_MACOS\s*\)|ifdef\s+Q_OS_MACOS\b))"));
    static const QRegularExpression opensThis(QStringLiteral(R"(^\s*#\s*(if\s+!\s*defined\s*\(\s*Q_OS_MACOS\s*\)|ifndef\s+Q_OS_MACOS\b))"));
    static const QRegularExpression opens(QStringLiteral(R"(^\s*#\s*if)"));
    static const QRegularExpression switches(QStringLiteral(R"(^\s*#\s*(else|elif)\b)"));
    static const QRegularExpression closes(QStringLiteral(R"(^\s*#\s*endif\b)"));

    // One entry per open #if: whether the branch being read belongs to the other platform.
    enum class Branch { Any, Other, ThisThenOther, OtherThenThis };
    // An #else or #elif turns ThisThenOther into Other and OtherThenThis into Any. A line is
    // blanked while any entry on the stack is Other or OtherThenThis, so an #if nested inside the
    // other platform's branch stays blanked as well.
    QList<Branch> stack;
    QStringList lines = source.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // The push comes before the blanking test, so the opening #if defined(Q_OS_MACOS) line is
        // itself blanked. The #else and #endif lines that leave that branch are kept.
        if (opensOther.match(line).hasMatch())
            stack.append(Branch::OtherThenThis);
        else if (opensThis.match(line).hasMatch())
            stack.append(Branch::ThisThenOther);
        else if (opens.match(line).hasMatch())
            stack.append(Branch::Any);
        else if (switches.match(line).hasMatch() && !stack.isEmpty()) {
            if (stack.last() == Branch::OtherThenThis)
                stack.last() = Branch::Any;
            else if (stack.last() == Branch::ThisThenOther)
                stack.last() = Branch::Other;
        } else if (closes.match(line).hasMatch() && !stack.isEmpty()) {
            stack.removeLast();
        }
        if (stack.contains(Branch::Other) || stack.contains(Branch::OtherThenThis))
            line.clear();
    }
    return lines.join(QLatin1Char('\n'));
}

// The string literals of C++ or QML/JavaScript source, comments left out. In C++,
// literals with only blanks between them are one text, as the compiler joins them.
QList<Literal> stringLiterals(const QString &source, bool cpp)
{
    QList<Literal> out;
    int line = 1;
    // lastEnd holds the index just past the last double-quoted literal, or -1 when the previous
    // literal cannot be joined to one that follows.
    qsizetype lastEnd = -1;
    const qsizetype n = source.size();
    // 1'000'000 in C++ is one number.
    const auto digitSeparator = [&](qsizetype at) {
        const auto isHex = [](QChar ch) { return ch.isDigit() || QStringLiteral("abcdefABCDEF").contains(ch); };
        // A quote with a digit before it and a hex digit after it is a separator, so 0xFF'FF is
        // covered too. Outside C++ a single quote always opens a string.
        return cpp && at > 0 && at + 1 < n && source.at(at - 1).isDigit() && isHex(source.at(at + 1));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < n ? source.at(i + 1) : QChar();
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // Skips to the newline, then steps back one, so that the loop's own increment lands on
            // the newline and the line counter still advances.
            while (i < n && source.at(i) != QLatin1Char('\n'))
                ++i;
            --i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // Counts the newlines inside a block comment. The ++i after it and the loop's
            // increment then step past the closing star and slash. An unterminated comment runs to
            // the end of the source.
            for (i += 2; i < n && !(source.at(i) == QLatin1Char('*') && i + 1 < n && source.at(i + 1) == QLatin1Char('/')); ++i)
                line += source.at(i) == QLatin1Char('\n') ? 1 : 0;
            ++i;
        } else if (cpp && c == QLatin1Char('R') && next == QLatin1Char('"')) {
            // A raw string's delimiter is whatever lies between R" and the opening parenthesis.
            // The literal ends at a closing parenthesis followed by that delimiter and a quote. If
            // either is not found, scanning stops.
            const qsizetype open = source.indexOf(QLatin1Char('('), i + 2);
            const QString end = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype close = open < 0 ? -1 : source.indexOf(end, open);
            if (close < 0)
                break;
            const QString text = source.mid(open + 1, close - open - 1);
            out.append({line, text});
            line += int(text.count(QLatin1Char('\n')));
            i = close + end.size() - 1;
            lastEnd = -1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || (c == QLatin1Char('\'') && !digitSeparator(i))) {
            const qsizetype start = i;
            const int startLine = line;
            QString text;
            // The text ends at the same kind of quote that opened it. A backslash adds the next
            // character as it stands, so an escaped quote stays in the text and does not end it.
            for (++i; i < n && source.at(i) != c; ++i) {
                if (source.at(i) == QLatin1Char('\\') && i + 1 < n)
                    text += source.at(++i);
                else
                    text += source.at(i);
                line += source.at(i) == QLatin1Char('\n') ? 1 : 0;
            }
            // Two double-quoted C++ literals join only when blanks alone lie between them. For
            // example, "Grant Full Disk " followed on the next line by "Access" becomes one text,
            // which the Full Disk Access pattern then matches.
            const bool joined = cpp && c == QLatin1Char('"') && lastEnd >= 0
                && source.mid(lastEnd, start - lastEnd).trimmed().isEmpty();
            if (joined)
                out.last().text += text;
            else
                out.append({startLine, text});
            lastEnd = c == QLatin1Char('"') ? i + 1 : -1;
        }
    }
    return out;
}

QStringList foreignTexts(const QString &source, bool cpp, const QString &where)
{
    QStringList found;
    // Only C++ gets its branches blanked; QML and JavaScript are scanned whole. Each hit is
    // reported as the location, a colon, the literal's starting line and its text.
    for (const Literal &literal : stringLiterals(cpp ? withoutOtherPlatformCode(source) : source, cpp)) {
        if (foreignWords.match(literal.text).hasMatch())
            found << where + QLatin1Char(':') + QString::number(literal.line) + QStringLiteral(": ") + literal.text;
    }
    return found;
}

} // namespace

class TestPlatformWords : public QObject
{
    Q_OBJECT

private slots:
    void scannerFindsForeignTexts_data()
    {
        QTest::addColumn<bool>("cpp");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("found");

        QTest::addRow("qml literal") << false << "Text { text: \"Show in Finder\" }" << 1;
        QTest::addRow("qml single quotes") << false << "Text { text: 'Scan your Mac' }" << 1;
        QTest::addRow("qml template") << false << "Text { text: `${n} macOS` }" << 1;
        QTest::addRow("qml comment") << false << "// the Touch ID row\nText { text: \"Ask\" }" << 0;
        QTest::addRow("qml identifier") << false << "onClicked: model.revealInFinder(p)" << 0;
        QTest::addRow("word inside a word") << false << "Text { text: \"Contents/MacOS/app\" }" << 0;
        QTest::addRow("c++ literal") << true << "return QStringLiteral(\"Macintosh HD\");" << 1;
        QTest::addRow("c++ joined literals") << true << "f(\"Grant Full Disk \"\n  \"Access\");" << 1;
        QTest::addRow("c++ block comment") << true << "/* your Mac */ f(\"x\");" << 0;
        QTest::addRow("c++ digit separators") << true << "n = 1'000'000; f(\"Touch ID\");" << 1;
        QTest::addRow("c++ escaped quote") << true << "f(\"say \\\"hi\\\" Finder\");" << 1;
        // With #if defined(Q_OS_MACOS) the first branch is blanked and the #else branch is read.
        // "Folder" has none of the words, so nothing is found.
        QTest::addRow("other platform's branch")
            << true << "#if defined(Q_OS_MACOS)\nf(\"Finder\");\n#else\nf(\"Folder\");\n#endif" << 0;
        QTest::addRow("this platform's branch after #else")
            << true << "#ifdef Q_OS_MACOS\nf(\"a\");\n#else\nf(\"your Mac\");\n#endif" << 1;
        // #ifndef reads its first branch. The #else branch becomes the other platform's and is
        // blanked, and after #endif the macOS literal is read again, giving one hit.
        QTest::addRow("negated test")
            << true << "#ifndef Q_OS_MACOS\nf(\"a\");\n#else\nf(\"your Mac\");\n#endif\nf(\"macOS\");" << 1;
        QTest::addRow("nested #if in the other branch")
            << true << "#if defined(Q_OS_MACOS)\n#if X\nf(\"Finder\");\n#endif\nf(\"macOS\");\n#endif" << 0;
    }

    void scannerFindsForeignTexts()
    {
        QFETCH(bool, cpp);
        QFETCH(QString, source);
        QFETCH(int, found);
        const QStringList texts = foreignTexts(source, cpp, QStringLiteral("snippet"));
        QVERIFY2(texts.size() == found, qPrintable(texts.join(QLatin1Char('\n'))));
    }

    // Every C++ file of the application and every file of its QML module, as they
    // are now, so that a new file or literal is read too.
    void noVisibleTextNamesAnotherPlatform()
    {
        const QString root = qEnvironmentVariable("TOVIK_SOURCE_DIR");
        QVERIFY2(QFileInfo(root + QStringLiteral("/src")).isDir(), qPrintable(root));
        QStringList found;
        int files = 0;
        for (const QString &folder : {QStringLiteral("/src"), QStringLiteral("/qml")}) {
            QDirIterator it(root + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml"),
                                            QStringLiteral("*.js")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // Headers count as C++, while .qml and .js files are read as QML/JavaScript.
                // Reported paths are relative to the root.
                const bool cpp = path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"));
                found << foreignTexts(QString::fromUtf8(file.readAll()), cpp, path.mid(root.size() + 1));
                ++files;
            }
        }
        // At least one file must have been read, so an empty or wrong folder cannot pass with no
        // findings.
        QVERIFY(files > 0);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestPlatformWords)
#include "tst_platformwords.moc"
