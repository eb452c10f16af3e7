/*
 * Exposes the platform's wording to QML as a singleton with eight read-only string properties.
 * Every property is CONSTANT, so bindings read it once and never watch it for changes. The getters
 * in the matching .cpp take their text straight from platformWords(). Adding a phrase needs a
 * field there, a getter here and a Q_PROPERTY line.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The platform's words (platform/platformwords.h) for the views, which never spell them.
class PlatformText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString machine READ machine CONSTANT)
    Q_PROPERTY(QString cleanWelcome READ cleanWelcome CONSTANT)
    Q_PROPERTY(QString accessButton READ accessButton CONSTANT)
    Q_PROPERTY(QString accessButtonName READ accessButtonName CONSTANT)
    Q_PROPERTY(QString accessButtonHint READ accessButtonHint CONSTANT)
    Q_PROPERTY(QString showInFileManager READ showInFileManager CONSTANT)
    Q_PROPERTY(QString adminPromptSwitch READ adminPromptSwitch CONSTANT)
    Q_PROPERTY(QString startupVolumeFallback READ startupVolumeFallback CONSTANT)

public:
    using QObject::QObject;

    QString machine() const;
    QString cleanWelcome() const;
    QString accessButton() const;
    QString accessButtonName() const;
    QString accessButtonHint() const;
    QString showInFileManager() const;
    QString adminPromptSwitch() const;
    QString startupVolumeFallback() const;
};
