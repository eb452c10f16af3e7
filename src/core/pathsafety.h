#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The fixed rules on what Tovik may touch. Pure functions; they read only the current
// home folder and the user folders, so they may run on any thread.
//
// A path is judged as its own bytes, which need not be valid UTF-8, never as a text made
// of them: a text encoded anew names another file wherever a byte was not UTF-8, and
// the guard would judge that other file. A path that had to travel as text comes back
// through pathBytesOf().

// Why the path must not be touched, or nothing when it may be. Asked before a scan
// offers a path and before any removal step touches one. The reason names the path as
// shownName() shows it.
std::optional<QString> safetyProblem(const QByteArray &path);

// The path exactly as safetyProblem() judged it: "~" expanded, "." components, doubled
// and trailing slashes removed. Removal steps act on these bytes and nothing else.
QByteArray standardizedPath(const QByteArray &path);

// "~" and "~/…" with the home folder; "~name" (another user's home) stays as it is.
QByteArray expandingTilde(const QByteArray &path);
// The path with the home folder written as "~".
QByteArray abbreviatingHome(const QByteArray &path);

// The places that are never touched themselves (what lies below them may be).
QSet<QString> protectedPaths();

// Whether any entry of the user's "Never touch these" list covers the path; a leading
// "~" of the path is expanded first. Both are compared as stored texts
// (storedPathText()): a name that is not valid UTF-8 is covered by an entry naming it
// with U+FFFD, as the list can only hold it.
bool isExcluded(const QByteArray &path, const QStringList &entries);

// The list itself is text the user typed and the settings keep; these read and write
// its entries, never a path that goes to the disk.
// Whether one entry covers a path's text (the text equals the entry or lies below it);
// the text is compared as given.
bool exclusionCovers(const QString &entry, const QString &path);
// An entry with its "~" or "~/…" written out as the home folder; "~name" stays.
QString expandedEntry(const QString &entry);
// An entry with the home folder written as "~".
QString abbreviatedEntry(const QString &entry);

// Texts a tool may report where it has no name.
const QSet<QString> &junkNames();

// Whether a name reported from outside may be used as one component of a path.
bool isSafeNameComponent(const QString &name);
