#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The texts of the access introduction and of the notices that name the folders Tovik
// could not read, from the model's list of blocked locations.
class AccessView : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // DiskAccess locations, each with a label (the model's blockedLocations).
    Q_PROPERTY(QVariantList blocked READ blocked WRITE setBlocked NOTIFY blockedChanged)
    Q_PROPERTY(bool anyBlocked READ anyBlocked NOTIFY blockedChanged)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY blockedChanged)
    Q_PROPERTY(QString noticeBody READ noticeBody CONSTANT)
    Q_PROPERTY(QString noticeSummary READ noticeSummary NOTIFY blockedChanged)
    Q_PROPERTY(QString introBody READ introBody NOTIFY blockedChanged)
    Q_PROPERTY(QString introSummary READ introSummary NOTIFY blockedChanged)
    // The three steps, each {number, text}.
    Q_PROPERTY(QVariantList introSteps READ introSteps CONSTANT)

public:
    using QObject::QObject;

    QVariantList blocked() const { return m_blocked; }
    void setBlocked(const QVariantList &blocked);
    bool anyBlocked() const { return !m_blocked.isEmpty(); }
    QString noticeTitle() const;
    QString noticeBody() const;
    QString noticeSummary() const;
    QString introBody() const;
    QString introSummary() const;
    QVariantList introSteps() const;

signals:
    void blockedChanged();

private:
    QStringList names() const;

    QVariantList m_blocked;
};
