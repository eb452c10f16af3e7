#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The rows a user ticked in one list, each by the key that names it for good (a path, a
// project key, a category or application id), and the row a Shift-click reaches back
// from. The range and the pick use the same key, so two rows that share a name can
// never stand for each other. Which rows are listed, and in what order, stays with the
// list's owner, which hands the displayed order to click().
class Selection : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QStringList keys READ keyList NOTIFY keysChanged)

public:
    using QObject::QObject;

    const QSet<QString> &keys() const { return m_keys; }
    bool contains(const QString &key) const { return m_keys.contains(key); }
    // The keys sorted, as views read them.
    QStringList keyList() const;
    const std::optional<QString> &anchor() const { return m_anchor; }

    // Each notifies only on a change.
    void setKeys(const QSet<QString> &keys);
    void setPicked(const QStringList &keys, bool on);
    void toggle(const QString &key);
    // A click on a row's box. Alone it toggles the row. With Shift, when the anchor and
    // the row are both in `order` (the rows as displayed), it picks every row from the
    // anchor's to this one, both included, and unpicks none. Either way the row becomes
    // the anchor.
    void click(const QString &key, const QStringList &order, bool shift);

signals:
    void keysChanged();
    void anchorChanged();

private:
    void setAnchor(const QString &key);

    QSet<QString> m_keys;
    std::optional<QString> m_anchor;
};
