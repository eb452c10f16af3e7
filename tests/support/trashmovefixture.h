#pragma once

#include "platform/trashbin.h"
#include "platform/trashmovestep.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tovik::test {

// The Trash of a test home, where the privileged move's user side reserves a slot and
// root's helper, started by the test's own user, looks for it.
TrashBin homeTrash(const QString &home);
// That Trash's owner as the helper finds it when the test's own user starts it.
TrashOwner homeTrashOwner(const QString &home);
// Every entry of a folder, hidden ones too, by name.
QStringList entryNames(const QString &folder);
// The Trash as its clients make it: files/ and info/ open to nobody else.
void makeTrash(const TrashBin &trash);

// Runs root's helper as the tests' own user (no pkexec): the caller's home is $HOME.
// The arguments go over as the bytes they are, as the mover hands them to pkexec;
// `pkexecUid`, when given, is the caller pkexec would name. The exit status, or -1 when
// the helper did not end by itself.
int runTrashMoveHelper(const QList<QByteArray> &arguments, const QByteArray &pkexecUid = {});

} // namespace tovik::test
