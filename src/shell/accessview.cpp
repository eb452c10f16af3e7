/*
 * Turns the blocked locations set from QML into the access notice and introduction texts. names()
 * converts the stored list to labels through ShellText, and each dependent text is rebuilt from
 * those labels on every read, so one blockedChanged signal covers them all.
 */
#include "accessview.h"

#include "shellrules.h"
#include "shelltext.h"

void AccessView::setBlocked(const QVariantList &blocked)
{
    // An equal list emits nothing, so QML does not re-read every text.
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    emit blockedChanged();
}

QStringList AccessView::names() const
{
    return ShellText::labels(m_blocked);
}

QString AccessView::noticeTitle() const
{
    return ShellRules::accessNoticeTitle(names());
}

QString AccessView::noticeBody() const
{
    return ShellRules::accessNoticeBody();
}

QString AccessView::noticeSummary() const
{
    return ShellRules::accessNoticeSummary(names());
}

QString AccessView::introBody() const
{
    return ShellRules::accessIntroBody(names());
}

QString AccessView::introSummary() const
{
    return ShellRules::accessIntroSummary(names());
}

QVariantList AccessView::introSteps() const
{
    QVariantList steps;
    const QStringList texts = ShellRules::accessIntroSteps();
    // Numbers count from 1: three steps are labelled "1", "2" and "3".
    for (qsizetype i = 0; i < texts.size(); ++i)
        steps.append(QVariantMap{{QStringLiteral("number"), QString::number(i + 1)}, {QStringLiteral("text"), texts.at(i)}});
    return steps;
}
