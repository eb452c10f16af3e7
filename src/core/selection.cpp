/*
 * Keeps the set of picked keys and a Shift-click anchor, emitting keysChanged or anchorChanged
 * only when a value changes. Every edit of the keys funnels through setKeys(), which asserts that
 * it runs on the object's thread.
 */
#include "core/selection.h"

#include <QThread>

QStringList Selection::keyList() const
{
    QStringList list(m_keys.cbegin(), m_keys.cend());
    list.sort();
    return list;
}

void Selection::setKeys(const QSet<QString> &keys)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_keys == keys)
        return;
    m_keys = keys;
    emit keysChanged();
}

void Selection::setPicked(const QStringList &keys, bool on)
{
    // Edits a copy, so a whole batch gives at most one keysChanged.
    QSet<QString> next = m_keys;
    for (const QString &key : keys) {
        if (on)
            next.insert(key);
        else
            next.remove(key);
    }
    setKeys(next);
}

void Selection::toggle(const QString &key)
{
    setPicked({key}, !m_keys.contains(key));
}

void Selection::click(const QString &clicked, const QStringList &shown, bool shift)
{
    // Copies: the keys may live in the caller's list, which a view rebuilds when the
    // change below is announced, before the anchor is set.
    const QString key = clicked;
    const QStringList order = shown;
    // The value is -1 without Shift, without an anchor, or when the anchor is not shown; the click
    // then only toggles.
    const qsizetype from = shift && m_anchor ? order.indexOf(*m_anchor) : -1;
    const qsizetype to = order.indexOf(key);
    // With order a, b, c, d, anchor d and a click on b: from is 3 and to is 1, so mid(1, 3) picks
    // b, c and d.
    if (from >= 0 && to >= 0)
        setPicked(order.mid(std::min(from, to), std::abs(from - to) + 1), true);
    else
        toggle(key);
    setAnchor(key);
}

void Selection::setAnchor(const QString &key)
{
    if (m_anchor == key)
        return;
    m_anchor = key;
    emit anchorChanged();
}
