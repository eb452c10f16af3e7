#pragma once

#include <QCollator>
#include <QString>

// The "Name" order of the Inspect screens: the user's language, letter case ignored,
// so that "apple" comes before "Banana".
class NameCompare
{
public:
    NameCompare() { m_collator.setCaseSensitivity(Qt::CaseInsensitive); }

    bool operator()(const QString &a, const QString &b) const { return m_collator.compare(a, b) < 0; }

private:
    QCollator m_collator;
};
