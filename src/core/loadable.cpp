/*
 * Names each LoadState in lowercase for the views.
 */
#include "core/loadable.h"

QString loadStateName(LoadState state)
{
    switch (state) {
    case LoadState::Idle:
        return QStringLiteral("idle");
    case LoadState::Loading:
        return QStringLiteral("loading");
    case LoadState::Loaded:
        return QStringLiteral("loaded");
    case LoadState::Failed:
        return QStringLiteral("failed");
    }
    // Reached only for a value outside the four enumerators, which reads as idle.
    return QStringLiteral("idle");
}
