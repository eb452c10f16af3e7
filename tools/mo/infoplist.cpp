/*
 * Reads an XML property list up to a size cap, checks that the root is a plist element whose first
 * child is a dict, and collects that dictionary's key and string pairs through readTopDictionary.
 * Any parse error empties the result, so a partly read file yields nothing.
 */
#include "infoplist.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// A bundle's Info.plist is a few kilobytes; anything far larger is not one.
constexpr qint64 maxPlistBytes = 4 * 1024 * 1024;

void readTopDictionary(QXmlStreamReader &xml, QHash<QString, QString> &out)
{
    QString key;
    // Each key pairs only with a string element right after it. Any other element is skipped whole
    // and clears the pending key, so a key never reaches a later string, and a string without a
    // key is skipped.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"key") {
            key = xml.readElementText().trimmed();
        } else if (xml.name() == u"string" && !key.isEmpty()) {
            out.insert(key, xml.readElementText());
            key.clear();
        } else {
            xml.skipCurrentElement();
            key.clear();
        }
    }
}

} // namespace

QHash<QString, QString> readInfoPlistStrings(const QString &path)
{
    QHash<QString, QString> out;
    QFile file(path);
    if (file.size() > maxPlistBytes || !file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return out;
    if (!xml.readNextStartElement() || xml.name() != u"dict")
        return out;
    readTopDictionary(xml, out);
    if (xml.hasError())
        out.clear();
    return out;
}
