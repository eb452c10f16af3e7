#include "core/keyfile.h"

#include <QChar>
#include <QString>

#include <algorithm>

namespace {

// GLib's ASCII blanks: a vertical tab is not one of them.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isControl(char c)
{
    return uchar(c) < 0x20 || uchar(c) == 0x7f;
}

// GLib reads each line as a C string: what follows a NUL is not seen, except where
// it measures the line's length.
QByteArrayView upToNul(QByteArrayView line)
{
    const qsizetype nul = line.indexOf('\0');
    return nul < 0 ? line : line.first(nul);
}

QByteArrayView withoutLeadingBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    return text;
}

// "[" then anything up to the first "]", then only spaces and tabs.
bool isGroupLine(QByteArrayView text)
{
    const qsizetype close = text.indexOf(']');
    if (!text.startsWith('[') || close < 0)
        return false;
    const QByteArrayView after = text.sliced(close + 1);
    return std::all_of(after.begin(), after.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool isGroupName(QByteArrayView name)
{
    return !name.isEmpty()
        && std::none_of(name.begin(), name.end(), [](char c) { return c == '[' || c == ']' || isControl(c); });
}

// A name, with no blank at either end, and maybe a locale in brackets made of
// letters, digits and "-_.@" (as "Name[sr_RS@latin]"), ending the key.
bool isKeyName(QByteArrayView key)
{
    const auto stop = std::find_if(key.begin(), key.end(), [](char c) { return c == '[' || c == ']'; });
    const qsizetype q = stop - key.begin();
    if (q == 0 || key.front() == ' ' || key.at(q - 1) == ' ')
        return false;
    if (q == key.size())
        return true;
    if (key.at(q) != '[' || !key.endsWith(']'))
        return false;
    const QByteArrayView locale = key.sliced(q + 1, key.size() - q - 2);
    if (!locale.isValidUtf8())
        return false;
    const QList<uint> chars = QString::fromUtf8(locale).toUcs4();
    return std::all_of(chars.cbegin(), chars.cend(), [](uint c) {
        return QChar::isLetterOrNumber(char32_t(c)) || c == '-' || c == '_' || c == '.' || c == '@';
    });
}

} // namespace

std::optional<KeyFile> KeyFile::parse(QByteArrayView bytes)
{
    KeyFile file;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        QByteArrayView line = bytes.sliced(start, (end < 0 ? bytes.size() : end) - start);
        // A carriage return goes only before a line feed: on a last line without one it stays.
        if (end >= 0 && line.endsWith('\r'))
            line.chop(1);
        start = end < 0 ? bytes.size() : end + 1;
        if (!file.addLine(line))
            return std::nullopt;
    }
    return file;
}

bool KeyFile::addLine(QByteArrayView line)
{
    const QByteArrayView full = withoutLeadingBlanks(line);
    const QByteArrayView text = upToNul(full);
    if (text.isEmpty() || text.startsWith('#'))
        return true;
    if (isGroupLine(text))
        return addGroup(full);
    // A key=value pair has a key before its "=".
    return text.indexOf('=') > 0 && addEntry(full);
}

bool KeyFile::addGroup(QByteArrayView line)
{
    // The name ends at the line's last "]", even one beyond a NUL.
    const QByteArrayView name = upToNul(line.sliced(1, line.lastIndexOf(']') - 1));
    if (!isGroupName(name))
        return false;
    const auto same = std::find_if(m_groups.cbegin(), m_groups.cend(), [&](const Group &g) { return g.name == name; });
    m_current = same - m_groups.cbegin();
    if (same == m_groups.cend())
        m_groups.append({name.toByteArray(), {}});
    return true;
}

bool KeyFile::addEntry(QByteArrayView line)
{
    if (m_current < 0)
        return false; // the file does not start with a group
    const qsizetype equals = line.indexOf('=');
    QByteArrayView key = line.first(equals);
    while (!key.isEmpty() && isBlank(key.back()))
        key.chop(1);
    if (!isKeyName(key))
        return false;
    const QByteArrayView raw = withoutLeadingBlanks(line.sliced(equals + 1));
    // The first group may say its encoding, and only UTF-8 is read (to the line's end).
    if (m_current == 0 && key == "Encoding" && raw.compare("UTF-8", Qt::CaseInsensitive) != 0)
        return false;
    m_groups[m_current].entries.append({key.toByteArray(), upToNul(raw).toByteArray()});
    return true;
}

const KeyFile::Group *KeyFile::group(QByteArrayView name) const
{
    const auto found = std::find_if(m_groups.cbegin(), m_groups.cend(), [&](const Group &g) { return g.name == name; });
    return found == m_groups.cend() ? nullptr : &*found;
}

bool KeyFile::hasGroup(QByteArrayView name) const
{
    return group(name) != nullptr;
}

std::optional<QByteArray> KeyFile::value(QByteArrayView groupName, QByteArrayView key) const
{
    const Group *in = group(groupName);
    if (!in)
        return std::nullopt;
    const auto last = std::find_if(in->entries.crbegin(), in->entries.crend(), [&](const auto &e) { return e.first == key; });
    if (last == in->entries.crend())
        return std::nullopt;
    return last->second;
}

QList<QByteArray> KeyFile::keys(QByteArrayView groupName) const
{
    QList<QByteArray> keys;
    if (const Group *in = group(groupName)) {
        for (const auto &[key, value] : in->entries) {
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}

std::optional<QList<QByteArray>> KeyFile::stringList(QByteArrayView value)
{
    if (!value.isValidUtf8())
        return std::nullopt;
    QList<QByteArray> pieces;
    QByteArray piece;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == ';') {
            pieces.append(std::exchange(piece, {}));
            continue;
        }
        if (c != '\\') {
            piece.append(c);
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        static constexpr std::pair<char, char> escapes[] = {{'s', ' '}, {'n', '\n'}, {'t', '\t'},
                                                            {'r', '\r'}, {'\\', '\\'}, {';', ';'}};
        const auto escape = std::find_if(std::begin(escapes), std::end(escapes),
                                         [&](const auto &e) { return e.first == value.at(i); });
        if (escape == std::end(escapes))
            return std::nullopt;
        piece.append(escape->second);
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}
