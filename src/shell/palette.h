#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The 22 named colours every view draws with, in a dark and a light scheme. The two
// schemes are deliberately not mirror images (label2, label3 and btn differ in
// strength), so each value is listed as designed rather than derived.
class Palette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Palettes.dark or Palettes.light")

    Q_PROPERTY(bool isDark READ isDark CONSTANT)
    Q_PROPERTY(QColor win READ win CONSTANT)
    Q_PROPERTY(QColor sidebar READ sidebar CONSTANT)
    Q_PROPERTY(QColor content READ content CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor cardHover READ cardHover CONSTANT)
    Q_PROPERTY(QColor well READ well CONSTANT)
    Q_PROPERTY(QColor sep READ sep CONSTANT)
    Q_PROPERTY(QColor sep2 READ sep2 CONSTANT)
    Q_PROPERTY(QColor label READ label CONSTANT)
    Q_PROPERTY(QColor label2 READ label2 CONSTANT)
    Q_PROPERTY(QColor label3 READ label3 CONSTANT)
    Q_PROPERTY(QColor btn READ btn CONSTANT)
    Q_PROPERTY(QColor btnHover READ btnHover CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentHover READ accentHover CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor redHover READ redHover CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor sheet READ sheet CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)

public:
    struct Colors
    {
        QColor win, sidebar, content, card, cardHover, well, sep, sep2, label, label2, label3,
            btn, btnHover, accent, accentHover, accentTint, red, redHover, green, amber, sheet,
            scrim;
    };

    // Built once on first use and never changed; owned by C++ so that QML's garbage
    // collector never takes them.
    static Palette *dark();
    static Palette *light();
    static Palette *forDark(bool isDark) { return isDark ? dark() : light(); }

    bool isDark() const { return m_isDark; }
    QColor win() const { return m_c.win; }
    QColor sidebar() const { return m_c.sidebar; }
    QColor content() const { return m_c.content; }
    QColor card() const { return m_c.card; }
    QColor cardHover() const { return m_c.cardHover; }
    QColor well() const { return m_c.well; }
    QColor sep() const { return m_c.sep; }
    QColor sep2() const { return m_c.sep2; }
    QColor label() const { return m_c.label; }
    QColor label2() const { return m_c.label2; }
    QColor label3() const { return m_c.label3; }
    QColor btn() const { return m_c.btn; }
    QColor btnHover() const { return m_c.btnHover; }
    QColor accent() const { return m_c.accent; }
    QColor accentHover() const { return m_c.accentHover; }
    QColor red() const { return m_c.red; }
    QColor redHover() const { return m_c.redHover; }
    QColor green() const { return m_c.green; }
    QColor amber() const { return m_c.amber; }
    QColor sheet() const { return m_c.sheet; }
    QColor scrim() const { return m_c.scrim; }

private:
    Palette(bool isDark, const Colors &colors);

    bool m_isDark = true;
    Colors m_c;
};
