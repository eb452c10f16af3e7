/*
 * Paints the CPU and memory series as two polylines, each in its own color, scaled to the item's
 * size by StatusRules::linePoints. Every setter ignores a value equal to the stored one. Otherwise
 * it stores the value, emits its signal and calls update(), which schedules a repaint through
 * paint().
 */
#include "screens/statuschart.h"

#include "screens/statusrules.h"

#include <QPainter>
#include <QPen>

StatusChart::StatusChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StatusChart::setCpu(const QList<double> &values)
{
    // An equal list neither signals nor repaints, so feeding the same samples costs nothing.
    if (values == m_cpu)
        return;
    m_cpu = values;
    emit cpuChanged();
    update();
}

void StatusChart::setMem(const QList<double> &values)
{
    if (values == m_mem)
        return;
    m_mem = values;
    emit memChanged();
    update();
}

void StatusChart::setCpuColor(const QColor &color)
{
    if (color == m_cpuColor)
        return;
    m_cpuColor = color;
    emit cpuColorChanged();
    update();
}

void StatusChart::setMemColor(const QColor &color)
{
    if (color == m_memColor)
        return;
    m_memColor = color;
    emit memColorChanged();
    update();
}

void StatusChart::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QSizeF area = size();
    // CPU first, memory over it.
    for (const auto &[series, color] : {std::pair{m_cpu, m_cpuColor}, std::pair{m_mem, m_memColor}}) {
        const QList<QPointF> points = StatusRules::linePoints(series, area);
        // A series whose point list comes back empty is skipped, and the other one is still drawn.
        if (points.isEmpty())
            continue;
        // Each line is a 1.4-wide pen with flat caps and round joins, so the corners between
        // samples stay smooth.
        QPen pen(color, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter->setPen(pen);
        painter->drawPolyline(points.constData(), int(points.size()));
    }
}
