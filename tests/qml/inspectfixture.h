#pragma once

#include "model/appmodel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

class InspectSeeds;

namespace tovik::test {
class SeededModel;
}

// A seeded model for the Inspect screens' tests, over a fresh home each time, whose
// tool and Inspect scanners answer what the test puts in (InspectSeeds). Registered
// as TovikTest.InspectFixture.
class InspectFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppModel *model READ model NOTIFY modelChanged)
    Q_PROPERTY(QString home READ home NOTIFY modelChanged)
    Q_PROPERTY(int statusRefs READ statusRefs NOTIFY statusRefsChanged)
    Q_PROPERTY(int streamsStarted READ streamsStarted NOTIFY statusRefsChanged)
    Q_PROPERTY(bool streamRunning READ streamRunning NOTIFY statusRefsChanged)

public:
    explicit InspectFixture(QObject *parent = nullptr);
    ~InspectFixture() override;

    AppModel *model() const;
    QString home() const { return m_home; }
    int statusRefs() const;
    int streamsStarted() const;
    // Whether the model's status stream runs now (LiveData::statusTask()).
    bool streamRunning() const;

    // A new home and a new model with nothing loaded. With an update feed, the feed's
    // server accepts the model's first check and leaves it waiting until
    // dropUpdateServer(); without one the build has no feed.
    Q_INVOKABLE void reset(bool withUpdateFeed = false);
    Q_INVOKABLE void dropUpdateServer();

    // [{name, size, version?, bytes?, source?}], answered by the next list request.
    Q_INVOKABLE void setApps(const QVariantList &apps);
    Q_INVOKABLE void failApps(const QString &message);
    // While held, the leftovers and analysis scans wait, so a test sees them loading.
    Q_INVOKABLE void holdScans(bool held);
    // [{loc, n, b, p, shared?, sharedWith?}] for the application of that name.
    Q_INVOKABLE void setResidue(const QString &appName, const QVariantList &rows);
    // Entries are [{name, path, size, isDir}], large files [{name, path, size}].
    Q_INVOKABLE void setOverview(const QVariantList &entries, qint64 used);
    Q_INVOKABLE void setFolder(const QString &path, const QVariantList &entries, qint64 total, qint64 files,
                               const QVariantList &largeFiles);
    Q_INVOKABLE void setFreeSpace(qint64 available, qint64 total);
    // The privacy-protected folders that the access probe, asked now, finds unreadable.
    Q_INVOKABLE void setBlocked(const QStringList &labels);
    Q_INVOKABLE void makeFile(const QString &path, qint64 bytes);
    Q_INVOKABLE bool exists(const QString &path) const;
    // The names in the test home's Trash.
    Q_INVOKABLE QStringList trashNames() const;

    // A sample recorded from the tool with these CPU and memory figures.
    Q_INVOKABLE void deliverSample(double cpu, double memPercent);
    Q_INVOKABLE void failStream(const QString &message);

    Q_INVOKABLE QStringList noticeTexts() const;
    Q_INVOKABLE QStringList noticeActions() const;
    // Runs the action of the newest notice whose action has that title.
    Q_INVOKABLE bool runNoticeAction(const QString &title);
    Q_INVOKABLE QStringList openedUrls() const;
    // The items the file manager would have been asked to show.
    Q_INVOKABLE QStringList revealed() const;

signals:
    void modelChanged();
    void statusRefsChanged();

private:
    void serveUpdates();

    std::shared_ptr<InspectSeeds> m_seeds;
    // Models of earlier tests stay until the fixture goes: their screens are destroyed
    // later than the next test's init() runs.
    std::vector<std::unique_ptr<tovik::test::SeededModel>> m_models;
    QString m_home;
    std::unique_ptr<QTemporaryDir> m_resources;
    std::unique_ptr<QTcpServer> m_updateServer;
    QList<QPointer<QObject>> m_updateClients;
};
