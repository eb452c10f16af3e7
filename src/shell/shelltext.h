#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The number and list texts of the shell's views, made in C++ so that QML never
// formats numbers itself.
class ShellText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString bytes(qint64 bytes);
    // "A", "A and B", "A, B and C"; empty for none.
    static QString joinedNames(const QStringList &names);
    // The labels of a list of access locations (gadgets or maps with a "label").
    Q_INVOKABLE static QStringList labels(const QVariantList &locations);
    // "75% full" of a fraction.
    Q_INVOKABLE static QString percentFull(double fraction);
    // What assistive technologies hear as a run's progress value.
    Q_INVOKABLE static QString progressValue(int done, int total, const QString &current);
    // "and 3 more".
    Q_INVOKABLE static QString moreRows(int count);
    static QString countedNoun(qint64 count, const QString &noun);
    // The sidebar's version lines: "Tovik <version>" and "mo <version or —> · <source>",
    // the source as LiveData words it ("Bundled", a folder, "Not found"; empty: none found).
    static QString appVersionLine();
    // The current user's home folder, read now.
    Q_INVOKABLE static QString homePath();
    static QString toolVersionLine(const QVariant &version, const QString &sourceLabel);
};
