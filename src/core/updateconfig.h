#pragma once

#include <QString>

// The two texts of the shipped UpdateConfig.plist, each empty when missing or not
// text. Neither the feed's address nor its key is part of the program.
struct UpdateConfig
{
    QString manifestURL;
    QString publicKey;

    // The file name of the configuration inside the resources folder.
    static inline const QString fileName = QStringLiteral("UpdateConfig.plist");

    bool operator==(const UpdateConfig &) const = default;
};
