#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

// A key file (the format of launcher entries and of Flatpak's metadata and overrides)
// as GLib's key file reader reads it, so that Tovik sees what the desktop and Flatpak
// see. A file GLib would refuse whole gives no KeyFile at all: a line that is not a
// group, a key=value pair, a comment or blank; a key before the first group; a group
// or key name GLib does not accept; an Encoding other than UTF-8 in the first group.
// A group given twice is one group, and of a key given twice the last line counts.
// Values are kept raw, as bytes: leading blanks gone, escapes not yet undone.
class KeyFile
{
public:
    static std::optional<KeyFile> parse(QByteArrayView bytes);

    bool hasGroup(QByteArrayView group) const;
    // The raw value of the key's last line in the group; none when it has none.
    std::optional<QByteArray> value(QByteArrayView group, QByteArrayView key) const;
    // The group's keys, each once, in the order first given.
    QList<QByteArray> keys(QByteArrayView group) const;

    // A value read as a list of strings, as GLib reads one: pieces end at each ";" no
    // backslash escapes, a last piece without one counts when it is not empty, and
    // "\s", "\n", "\t", "\r", "\\" and "\;" are undone. None for a value that is not
    // UTF-8 or holds any other escape: GLib gives no list then.
    static std::optional<QList<QByteArray>> stringList(QByteArrayView value);

private:
    struct Group
    {
        QByteArray name;
        QList<std::pair<QByteArray, QByteArray>> entries; // key, raw value; in file order
    };

    const Group *group(QByteArrayView name) const;
    bool addLine(QByteArrayView line);
    bool addGroup(QByteArrayView line);
    bool addEntry(QByteArrayView line);

    QList<Group> m_groups;
    qsizetype m_current = -1;
};
