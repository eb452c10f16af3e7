/*
 * Parses XML property lists into QVariant trees in one pass over a QXmlStreamReader. Parser::run
 * checks for the plist root; readValue picks a conversion by element name and recurses through
 * readDict and readArray with a depth count. Each helper returns no value at the first unexpected
 * token, and that failure passes up unchanged, so a partial tree is never returned. readFile
 * refuses anything but a regular file and reads at most maxFileBytes + 1 bytes before calling
 * parse; readDictionary and text narrow the result to a dictionary or to one string entry.
 */
#include "plistreader.h"

#include "platform/uniquefd.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One Parser serves one parse: its reader's position is the only state the recursive helpers
// share, and each helper expects the reader to stand where the previous one left it.
class Parser
{
public:
    explicit Parser(const QByteArray &xml) : m_xml(xml) {}

    std::optional<QVariant> run()
    {
        // The first element must be plist; the declaration, DOCTYPE and comments before it are
        // skipped by nextElement.
        if (!nextElement() || m_xml.name() != u"plist")
            return std::nullopt;
        if (!nextElement())
            return std::nullopt;
        // Depth starts at 0 at the root value, so with maxDepth 128 a value at depth 129 is
        // refused.
        std::optional<QVariant> value = readValue(0);
        if (!value || !closes(u"plist"))
            return std::nullopt;
        // Nothing but comments and white space may follow the root element.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement() || (m_xml.isCharacters() && !m_xml.isWhitespace()))
                return std::nullopt;
        }
        if (m_xml.hasError())
            return std::nullopt;
        return value;
    }

private:
    // Moves to the next start element, skipping white space and comments; false on
    // anything else (text, an end element, an error).
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid)
                return false;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                return false;
        }
        return false;
    }

    // True when the next significant token ends the element `name`.
    bool closes(QStringView name)
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                return m_xml.name() == name;
            if (token == QXmlStreamReader::Comment
                || (token == QXmlStreamReader::Characters && m_xml.isWhitespace()))
                continue;
            return false;
        }
        return false;
    }

    // The reader stands on the value's start element.
    std::optional<QVariant> readValue(int depth)
    {
        // Checked before any descent, so the recursion stops at this bound however deep the file
        // nests.
        if (depth > PlistReader::maxDepth)
            return std::nullopt;
        const QString name = m_xml.name().toString();
        if (name == u"dict")
            return readDict(depth);
        if (name == u"array")
            return readArray(depth);
        // Empty elements with no text; closes consumes their end tag so that the caller's next
        // nextElement starts after it.
        if (name == u"true" || name == u"false") {
            if (!closes(name))
                return std::nullopt;
            return QVariant(name == u"true");
        }
        // Reading the text leaves the reader on this element's end tag. An unknown element name is
        // read too, and is then refused below.
        std::optional<QString> content = readText();
        if (!content)
            return std::nullopt;
        if (name == u"string")
            return QVariant(*content);
        if (name == u"integer")
            return parseInteger(content->trimmed());
        if (name == u"real") {
            bool ok = false;
            const double value = content->trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(value) : std::nullopt;
        }
        if (name == u"data") {
            QString compact = *content;
            // Base64 in a plist is often wrapped over lines; without removing white space, the
            // aborting decoder would refuse the value.
            compact.remove(QRegularExpression(QStringLiteral("\\s")));
            auto decoded = QByteArray::fromBase64Encoding(compact.toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? std::optional<QVariant>(*decoded) : std::nullopt;
        }
        if (name == u"date") {
            QDateTime date = QDateTime::fromString(content->trimmed(), Qt::ISODate);
            return date.isValid() ? std::optional<QVariant>(date.toUTC()) : std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<QString> readText()
    {
        if (m_xml.hasError())
            return std::nullopt;
        // A child element inside a leaf value is an error here rather than text that is quietly
        // flattened.
        QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return std::nullopt;
        return text;
    }

    static std::optional<QVariant> parseInteger(const QString &text)
    {
        bool ok = false;
        // A value outside the qint64 range leaves ok false, so the element is refused rather than
        // clamped.
        const qint64 value = text.startsWith(u"0x") || text.startsWith(u"-0x")
                                 ? text.toLongLong(&ok, 16)
                                 : text.toLongLong(&ok, 10);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }

    std::optional<QVariant> readDict(int depth)
    {
        QVariantMap map;
        // nextElement returns false at the dict's end tag, and also at stray text or an error; the
        // check after the loop tells these apart.
        while (nextElement()) {
            if (m_xml.name() != u"key")
                return std::nullopt;
            // A key with no value after it, as in <key>a</key></dict>, fails at the nextElement
            // that follows.
            std::optional<QString> key = readText();
            if (!key || !nextElement())
                return std::nullopt;
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            // With a repeated key, the later value replaces the earlier one.
            map.insert(*key, *value);
        }
        if (m_xml.hasError() || !m_xml.isEndElement() || m_xml.name() != u"dict")
            return std::nullopt;
        return QVariant(map);
    }

    std::optional<QVariant> readArray(int depth)
    {
        QVariantList list;
        while (nextElement()) {
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        if (m_xml.hasError() || !m_xml.isEndElement() || m_xml.name() != u"array")
            return std::nullopt;
        return QVariant(list);
    }

    QXmlStreamReader m_xml;
};

} // namespace

std::optional<QVariant> PlistReader::parse(const QByteArray &xml)
{
    return Parser(xml).run();
}

std::optional<QVariant> PlistReader::readFile(const QByteArray &path)
{
    // Only a regular file is read. A FIFO found where a file was listed would hold a
    // blocking open until someone writes to it: it is opened without waiting, then
    // refused with any other special file.
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    QFile file;
    // fstat examines the descriptor that was opened, not the path again, so the file cannot be
    // swapped between the check and the read. file is declared after fd, so it is destroyed while
    // that descriptor is still open.
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd.get(), QIODevice::ReadOnly))
        return std::nullopt;
    // Read in steps rather than into one buffer of the cap's size: a list is a few
    // kilobytes, and one is read for every application listed.
    QByteArray content;
    // At most maxFileBytes + 1 bytes are read. A file of exactly 8 MiB ends on an empty read and
    // is accepted; one byte more reaches the limit, and the file is refused below.
    while (content.size() <= maxFileBytes) {
        const QByteArray chunk = file.read(std::min<qint64>(64 * 1024, maxFileBytes + 1 - content.size()));
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    if (content.size() > maxFileBytes)
        return std::nullopt;
    return parse(content);
}

QVariantMap PlistReader::readDictionary(const QByteArray &path)
{
    const std::optional<QVariant> value = readFile(path);
    // A failed read and an empty dictionary both give an empty map, so callers cannot tell them
    // apart.
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return {};
    return value->toMap();
}

std::optional<QString> PlistReader::text(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    // Only a QString counts: an integer stored under the key gives no value and is not turned into
    // text.
    if (it == dictionary.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}
