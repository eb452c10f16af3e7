#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The fixed rules on what Tovik may touch. Pure functions over path texts; they read
// only the current home folder, so they may run on any thread.

// Why the path must not be touched, or nothing when it may be. Asked before a scan
// offers a path and before any removal step touches one.
std::optional<QString> safetyProblem(const QString &path);

// The path exactly as safetyProblem() judged it: "~" expanded, "." components, doubled
// and trailing slashes removed. Removal steps act on this text and nothing else.
QString standardizedPath(const QString &path);

// The same rules over a path's own bytes, which need not be valid UTF-8: what a scan
// read from the disk is judged and standardized as those bytes, never as a text made
// of them. The reason names the path as pathShown() shows it.
std::optional<QString> safetyProblem(const QByteArray &path);
QByteArray standardizedPath(const QByteArray &path);
QByteArray expandingTilde(const QByteArray &path);

// The places that are never touched themselves (what lies below them may be).
QSet<QString> protectedPaths();

// Whether one entry of the user's "Never touch these" list covers the path (the path
// equals the entry or lies below it). The path is compared as given.
bool exclusionCovers(const QString &entry, const QString &path);

// Whether any entry covers the path; a leading "~" of the path is expanded first. Both
// are compared as stored texts (storedPathText()): a name that is not valid UTF-8 is
// covered by an entry naming it with U+FFFD, as the list can only hold it.
bool isExcluded(const QString &path, const QStringList &entries);
bool isExcluded(const QByteArray &path, const QStringList &entries);

// Texts a tool may report where it has no name.
const QSet<QString> &junkNames();

// Whether a name reported from outside may be used as one component of a path.
bool isSafeNameComponent(const QString &name);

// The path with the home folder written as "~".
QString abbreviatingHome(const QString &path);
QByteArray abbreviatingHome(const QByteArray &path);

// "~" and "~/…" with the home folder; "~name" (another user's home) stays as it is.
QString expandingTilde(const QString &path);
