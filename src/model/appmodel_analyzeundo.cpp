// The Analyze screen's single moves to the Trash, and putting them back. Both are one
// rename each and run on the GUI thread; they always leave the item in the Trash,
// whatever the Trash setting says, so that every move can be undone.

#include "model/appmodel.h"

#include "core/formatbytes.h"
#include "core/log.h"
#include "core/pathsafety.h"
#include "model/trashsteps.h"
#include "platform/longpath.h"
#include "platform/pathtext.h"
#include "platform/trashes.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <sys/stat.h>

void AppModel::trashAnalyzeItem(const LargeFile &file)
{
    const QString name = shownName(file.name);
    const QString &path = file.path();
    if (m_trashed.contains(path))
        return;
    const ScannedPath found = file.found;
    const QByteArray &bytes = found.bytes();
    if (const auto reason = safetyProblem(bytes)) {
        postToast(BannerKind::warning, QStringLiteral("Can't move that to the Trash: ") + *reason);
        return;
    }
    if (isExcluded(bytes, whitelist())) {
        Log::refused(bytes, QStringLiteral("excluded in Settings"));
        postToast(BannerKind::warning, name + QStringLiteral(" is in your \"Never touch these\" list."));
        return;
    }
    const QByteArray target = standardizedPath(bytes);
    struct stat st;
    if (statLong(target, &st) != 0) { // a deep file's path may pass PATH_MAX
        postToast(BannerKind::info, name + QStringLiteral(" is already gone"));
        return;
    }
    const Trashes::Choice bin = m_seams.trash->trashFor(target);
    if (!bin.bin) {
        Log::refused(bytes, bin.problem);
        postToast(BannerKind::warning, QStringLiteral("Can't move that to the Trash: ") + bin.problem);
        return;
    }
    const TrashMove move = bin.bin->moveToTrash(target, found.scanned());
    if (move.status == TrashMove::Status::Changed) {
        postToast(BannerKind::warning, reportChangedSinceScan(target));
        return;
    }
    if (move.status == TrashMove::Status::Absent) {
        postToast(BannerKind::info, name + QStringLiteral(" is already gone"));
        return;
    }
    if (move.status == TrashMove::Status::Failed) {
        postToast(BannerKind::warning,
                  QStringLiteral("Couldn't move ") + name + QStringLiteral(" to the Trash: ") + move.error.text());
        return;
    }
    QSet<QString> trashed = m_trashed;
    trashed.insert(path);
    setTrashed(trashed);
    markJustTrashed();
    m_live->remeasureResidue();

    const AnalyzeUndoRecord record{QUuid::createUuid(), file.name, found, file.size, TrashLanding{move.landed, move.id}};
    QHash<QUuid, AnalyzeUndoRecord> undos = m_analyzeUndos;
    undos.insert(record.id, record);
    setAnalyzeUndos(undos);
    postToast(BannerKind::success, QStringLiteral("Moved ") + formatBytes(file.size) + QStringLiteral(" to the Trash"),
              QStringLiteral("Undo"), [self = QPointer(this), record] {
                  if (self)
                      self->putBack(record);
              });
}

// The screen names the file by its path; the file, its name and what the analysis found
// there come from the analysis. The screen's texts only show names, and are never taken
// back as one.
void AppModel::trashAnalyzeItem(const QString &path, qint64 size)
{
    const QByteArray bytes = pathBytesOf(path);
    LargeFile file{pathShown(bytes.mid(bytes.lastIndexOf('/') + 1)), ScannedPath(bytes), size};
    for (const LargeFile &listed : m_live->analyzeResult().value().largeFiles) {
        if (listed.path() == path)
            file = listed;
    }
    trashAnalyzeItem(file);
}

void AppModel::putBack(const AnalyzeUndoRecord &wanted)
{
    const auto found = m_analyzeUndos.constFind(wanted.id);
    if (found == m_analyzeUndos.constEnd()) {
        postToast(BannerKind::info, QStringLiteral("That item can no longer be put back"));
        return;
    }
    const AnalyzeUndoRecord record = *found;
    const QByteArray destination = standardizedPath(record.from.bytes());
    // Only the item that landed counts: another one under its name in the Trash is not it.
    if (m_seams.trash->identify(record.trashedTo.path) != record.trashedTo.id) {
        QHash<QUuid, AnalyzeUndoRecord> undos = m_analyzeUndos;
        undos.remove(record.id);
        setAnalyzeUndos(undos);
        postToast(BannerKind::warning,
                  shownName(record.name) + QStringLiteral(" is no longer in the Trash, so it can't be put back"));
        return;
    }
    const QString taken = QStringLiteral("Something else is already at ") + shownName(record.path())
                          + QStringLiteral(", so ") + shownName(record.name) + QStringLiteral(" stayed in the Trash");
    if (m_seams.trash->ops().exists(destination)) {
        postToast(BannerKind::warning, taken);
        return;
    }
    const FileResult moved = m_seams.trash->putBack(record.trashedTo.path, record.trashedTo.id, destination);
    if (moved.error == EEXIST) { // arrived between the look and the move
        postToast(BannerKind::warning, taken);
        return;
    }
    if (!moved.ok()) {
        postToast(BannerKind::warning,
                  QStringLiteral("Couldn't put ") + shownName(record.name) + QStringLiteral(" back: ") + moved.text());
        return;
    }
    QHash<QUuid, AnalyzeUndoRecord> undos = m_analyzeUndos;
    undos.remove(record.id);
    setAnalyzeUndos(undos);
    QSet<QString> trashed = m_trashed;
    trashed.remove(record.path());
    setTrashed(trashed);
    m_live->remeasureResidue();
}
