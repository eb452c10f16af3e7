#include "environmentvalues.h"

#include <QQmlEngine>
#include <QQuickItem>

EnvironmentValues::EnvironmentValues(QObject *owner)
    : QObject(owner)
{
    if (auto *item = qobject_cast<QQuickItem *>(owner))
        connect(item, &QQuickItem::parentChanged, this, &EnvironmentValues::attachToParent);
    attachToParent();
}

EnvironmentValues *EnvironmentValues::qmlAttachedProperties(QObject *owner)
{
    return new EnvironmentValues(owner);
}

Palette *EnvironmentValues::palette() const
{
    if (m_own)
        return m_own;
    if (m_inherited)
        return m_inherited;
    return Palette::dark();
}

void EnvironmentValues::setPalette(Palette *palette)
{
    if (m_own == palette)
        return;
    Palette *before = this->palette();
    m_own = palette;
    if (this->palette() != before)
        emit paletteChanged();
}

void EnvironmentValues::resetPalette()
{
    setPalette(nullptr);
}

QObject *EnvironmentValues::ownerParent() const
{
    QObject *owner = parent();
    if (auto *item = qobject_cast<QQuickItem *>(owner)) {
        // A popup's item hangs under the window's overlay, but takes its values from
        // the item that declared the popup.
        QObject *holder = item->parent();
        if (holder && holder->inherits("QQuickPopup")) {
            if (auto *declaredIn = holder->property("parent").value<QQuickItem *>())
                return declaredIn;
        }
        return item->parentItem();
    }
    return owner ? owner->parent() : nullptr;
}

// Each attached object listens to the one of its nearest ancestor, creating it if
// needed, so a value set anywhere above flows down the whole chain.
void EnvironmentValues::attachToParent()
{
    if (m_parentConnection)
        disconnect(m_parentConnection);
    m_parentValues = nullptr;
    if (QObject *up = ownerParent()) {
        m_parentValues = qobject_cast<EnvironmentValues *>(
            qmlAttachedPropertiesObject<EnvironmentValues>(up, true));
    }
    if (m_parentValues) {
        m_parentConnection = connect(m_parentValues, &EnvironmentValues::paletteChanged, this,
                                     [this] { setInherited(m_parentValues->palette()); });
        setInherited(m_parentValues->palette());
    } else {
        setInherited(nullptr);
    }
}

void EnvironmentValues::setInherited(Palette *palette)
{
    if (m_inherited == palette)
        return;
    Palette *before = this->palette();
    m_inherited = palette;
    if (this->palette() != before)
        emit paletteChanged();
}
