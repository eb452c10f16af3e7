#include "platform/homeowner.h"

#include "platform/places.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> folderOfAnotherUser()
{
    const uid_t self = ::geteuid();
    for (const QString &folder : {Places::home(), Places::preferences(), Places::logs(), Places::applicationSupport(),
                                  Places::caches()}) {
        struct stat st;
        // Followed: a home reached through a link belongs to whoever owns where it leads.
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && st.st_uid != self)
            return folder;
    }
    return std::nullopt;
}
