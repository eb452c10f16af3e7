#pragma once

#include <QCollator>
#include <QString>

// The "Name" order of every list screen: the user's language, letter case ignored, so
// that "apple" comes before "Banana". Names equal but for case compare equal, which a
// stable sort turns into the model's order.
class NameCompare
{
public:
    NameCompare() { m_collator.setCaseSensitivity(Qt::CaseInsensitive); }

    bool operator()(const QString &a, const QString &b) const { return m_collator.compare(a, b) < 0; }

private:
    QCollator m_collator;
};
