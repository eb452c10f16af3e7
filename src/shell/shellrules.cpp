/*
 * Turns model values into the shell's sentences and enabled flags, using stateless static
 * functions. The access texts are built from withheldLocations and the platform's words. Every row
 * function singles out the row whose id is "trash". rowHint depends on rowEnabled, and rowSummary
 * on rowCountText, so changing one also changes the other. Byte figures go through bytesText,
 * together with their completeness flag, wherever that flag exists.
 */
#include "shellrules.h"

#include "model/displaytext.h"
#include "platform/platformwords.h"
#include "shelltext.h"

namespace {
bool isTrash(const ReclaimRow &row)
{
    return row.id == QLatin1String("trash");
}
} // namespace

QString ShellRules::withheldLocations(const QStringList &names)
{
    // An empty list reads "some locations"; otherwise the names are joined, for example {"A","B"}
    // gives "A and B".
    return names.isEmpty() ? QStringLiteral("some locations") : ShellText::joinedNames(names);
}

QString ShellRules::accessIntroBody(const QStringList &names)
{
    // The pronoun is "it" only for exactly one name. Two or more names, and also an empty list
    // (shown as "some locations"), take "them".
    return platformWords().accessWithholding + QLatin1Char(' ') + withheldLocations(names)
        + QStringLiteral(". Tovik will still work, but anything in ")
        + (names.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"))
        + QStringLiteral(" is missing from every total it shows you.");
}

QString ShellRules::accessIntroSummary(const QStringList &names)
{
    return QStringLiteral("Tovik cannot see everything yet. ") + platformWords().accessWithholding
        + QLatin1Char(' ') + withheldLocations(names) + QLatin1Char('.');
}

QStringList ShellRules::accessIntroSteps()
{
    return {platformWords().accessStepOne, platformWords().accessStepTwo, QStringLiteral("Come back and scan again")};
}

QString ShellRules::accessNoticeTitle(const QStringList &names)
{
    // This does not fall back for an empty list the way withheldLocations does: no names gives
    // just " not searched".
    return ShellText::joinedNames(names) + QStringLiteral(" not searched");
}

QString ShellRules::accessNoticeBody()
{
    return platformWords().accessBlocking + QStringLiteral(", so anything there is missing from these totals.");
}

QString ShellRules::accessNoticeSummary(const QStringList &names)
{
    return ShellText::joinedNames(names) + QStringLiteral(" could not be searched. ") + accessNoticeBody();
}

double ShellRules::usedFraction(qint64 freeSpace, qint64 volumeTotal)
{
    // A total below one byte (zero or negative) returns 0 instead of dividing by zero. For
    // example, 20 free of 100 gives 0.8.
    if (volumeTotal < 1)
        return 0;
    return double(volumeTotal - freeSpace) / double(volumeTotal);
}

QString ShellRules::volumeSummary(const QString &volumeName, qint64 freeSpace, qint64 volumeTotal)
{
    return volumeName + QStringLiteral(", ") + ShellText::bytes(freeSpace) + QLatin1Char(' ') + freeOfText(volumeTotal);
}

QString ShellRules::freeOfText(qint64 volumeTotal)
{
    return QStringLiteral("free of ") + ShellText::bytes(volumeTotal);
}

QString ShellRules::reclaimableText(bool totalsLoaded, qint64 reclaimableBytes, bool complete)
{
    // Until the totals have loaded, the figure is replaced by a scanning placeholder, whatever
    // reclaimableBytes holds.
    return totalsLoaded ? bytesText(reclaimableBytes, complete) : QStringLiteral("Scanning…");
}

QString ShellRules::protectedLine(bool totalsLoaded, qint64 cleanPurgeTotal, bool complete)
{
    // An empty string means the header draws no line. That happens before loading and when the
    // protected total is zero.
    if (!totalsLoaded || cleanPurgeTotal < 1)
        return {};
    return bytesText(cleanPurgeTotal, complete) + QStringLiteral(" protected, not included");
}

bool ShellRules::rowEnabled(const ReclaimRow &row, RowState state)
{
    // The Trash row is enabled only when it holds at least one byte and no run is under way. Any
    // other row is enabled when its screenText() is non-empty.
    if (isTrash(row))
        return row.bytes >= 1 && !state.running;
    return !row.screenText().isEmpty();
}

QString ShellRules::rowCountText(const ReclaimRow &row, RowState state)
{
    // The trashUnreadable flag affects only the Trash row; other rows always show their count with
    // the noun.
    if (isTrash(row) && state.trashUnreadable)
        return QStringLiteral("access needed");
    return ShellText::countedNoun(row.count, row.noun);
}

QString ShellRules::rowSummary(const ReclaimRow &row, RowState state)
{
    if (isTrash(row) && state.trashUnreadable)
        return QStringLiteral("Trash, access needed. ") + platformWords().accessBlocking + QLatin1Char('.');
    return row.label + QStringLiteral(", ") + rowCountText(row, state) + QStringLiteral(", ") + ShellText::bytes(row.bytes);
}

QString ShellRules::rowHint(const ReclaimRow &row, RowState state)
{
    if (!isTrash(row))
        return QStringLiteral("Opens ") + row.label + QStringLiteral(" in Tovik");
    // A disabled Trash row gets no hint at all, rather than a hint that would describe an action
    // it cannot take.
    return rowEnabled(row, state) ? QStringLiteral("Empties the Trash, after confirming") : QString();
}

QString ShellRules::chip(const QString &screen, const ChipInputs &inputs)
{
    // Only three screen ids can carry a chip. Any other id gives an empty string, which
    // SidebarView leaves out of its map.
    if (screen == QLatin1String("clean"))
        return inputs.cleanLoaded ? bytesText(inputs.cleanTotals, inputs.cleanComplete) : QString();
    if (screen == QLatin1String("purge"))
        return inputs.purgeLoaded ? bytesText(inputs.purgeBytes, inputs.purgeComplete) : QString();
    // The installer chip has no loaded flag, so zero bytes simply means there is no chip.
    if (screen == QLatin1String("installer"))
        return inputs.installerBytes > 0 ? ShellText::bytes(inputs.installerBytes) : QString();
    return {};
}
