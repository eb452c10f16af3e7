#pragma once

#include <QString>

#include <optional>

// A failed run of the outside tool. `platform` carries failures that are not the
// tool's own (the system refusing to start it, a failed read): they are shown by
// their own description.
struct MoError
{
    enum class Kind { BinaryNotFound, NonZeroExit, DecodingFailure, Cancelled, Platform };

    Kind kind = Kind::Cancelled;
    QString path;       // binaryNotFound: where the tool was expected
    int status = 0;     // nonZeroExit: the exit status, or the number of the ending signal
    QString stderrText; // nonZeroExit: the tool's error output as it wrote it
    QString message;    // decodingFailure: what did not decode; platform: its description

    static MoError binaryNotFound(QString path);
    static MoError nonZeroExit(int status, QString stderrText);
    static MoError decodingFailure(QString message);
    static MoError cancelled();
    static MoError platform(QString description);

    bool operator==(const MoError &) const = default;
};

// The one line the user sees for a failed run.
QString userMessage(const MoError &error);

// A value or the error that replaced it.
template <typename T>
struct MoOutcome
{
    T value{};
    std::optional<MoError> error;

    bool ok() const { return !error.has_value(); }
};
