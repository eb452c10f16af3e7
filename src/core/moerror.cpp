/*
 * Builds each kind of MoError with only its own field set, and turns any error into the single
 * line shown to the user. cancelled() is simply the default error, since Kind defaults to
 * Cancelled.
 */
#include "core/moerror.h"

MoError MoError::binaryNotFound(QString path)
{
    MoError e;
    e.kind = Kind::BinaryNotFound;
    e.path = std::move(path);
    return e;
}

MoError MoError::nonZeroExit(int status, QString stderrText)
{
    MoError e;
    e.kind = Kind::NonZeroExit;
    e.status = status;
    e.stderrText = std::move(stderrText);
    return e;
}

MoError MoError::decodingFailure(QString message)
{
    MoError e;
    e.kind = Kind::DecodingFailure;
    e.message = std::move(message);
    return e;
}

MoError MoError::cancelled()
{
    return MoError{};
}

MoError MoError::platform(QString description)
{
    MoError e;
    e.kind = Kind::Platform;
    e.message = std::move(description);
    return e;
}

QString userMessage(const MoError &error)
{
    switch (error.kind) {
    case MoError::Kind::BinaryNotFound:
        return QStringLiteral("mo isn\u2019t installed");
    case MoError::Kind::NonZeroExit: {
        // The tool's trimmed error output is shown as written; the generic line appears only when
        // it is empty or whitespace.
        const QString text = error.stderrText.trimmed();
        return text.isEmpty() ? QStringLiteral("mo exited with an error") : text;
    }
    case MoError::Kind::DecodingFailure:
        return QStringLiteral("Couldn\u2019t read mo output (") + error.message + QLatin1Char(')');
    case MoError::Kind::Cancelled:
        return QStringLiteral("Cancelled");
    case MoError::Kind::Platform:
        return error.message;
    }
    // Reached only for a value outside the enum.
    return error.message;
}
