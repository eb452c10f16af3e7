#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the outside tool `mo` was found. Worked out once per process: a copy added
// or removed later is not noticed until the application starts again.
struct MoBinary
{
    enum class Source { AppBundle, Homebrew, NotFound };

    QString path;
    Source source = Source::NotFound;

    // Our own copy (`mo/bin/mo` in the resources folder), else the first package
    // manager copy that is an executable file; else the first package-manager path,
    // marked as not found. An empty resources folder skips the first step.
    static MoBinary resolve(const QString &resourcesDir, const QStringList &packageManagerPaths);
    static MoBinary resolve();
    static const MoBinary &current();

    static const QStringList &packageManagerPaths();

    bool operator==(const MoBinary &) const = default;
};

// Where the tool was found, in the words of the sidebar and Settings: "Bundled",
// "Not found", or for a copy outside Tovik where it lies.
QString sourceLabel(const MoBinary &binary);

// An executable regular file (links followed), as every run checks before it starts.
bool isExecutableFile(const QString &path);

// The version of the located tool: our own copy's `mo/VERSION` (unless empty or
// "bundled"), or the piece after "mo" in the target of a package manager's link.
std::optional<QString> detectToolVersion(const MoBinary &binary, const QString &resourcesDir);
