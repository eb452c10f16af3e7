#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The two lines of the Status screen's chart, oldest value at the left edge and the
// newest at the right; no axes, grid or labels.
class StatusChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QList<double> cpu READ cpu WRITE setCpu NOTIFY cpuChanged)
    Q_PROPERTY(QList<double> mem READ mem WRITE setMem NOTIFY memChanged)
    Q_PROPERTY(QColor cpuColor READ cpuColor WRITE setCpuColor NOTIFY cpuColorChanged)
    Q_PROPERTY(QColor memColor READ memColor WRITE setMemColor NOTIFY memColorChanged)

public:
    explicit StatusChart(QQuickItem *parent = nullptr);

    QList<double> cpu() const { return m_cpu; }
    void setCpu(const QList<double> &values);
    QList<double> mem() const { return m_mem; }
    void setMem(const QList<double> &values);
    QColor cpuColor() const { return m_cpuColor; }
    void setCpuColor(const QColor &color);
    QColor memColor() const { return m_memColor; }
    void setMemColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void cpuChanged();
    void memChanged();
    void cpuColorChanged();
    void memColorChanged();

private:
    QList<double> m_cpu;
    QList<double> m_mem;
    QColor m_cpuColor;
    QColor m_memColor;
};
