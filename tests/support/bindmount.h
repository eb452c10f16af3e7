#pragma once

#include <QString>

namespace tovik::test {

// A folder shown at a second place for as long as this lives (mount --bind): a mount of
// its own over a folder of a file system that may be the home's. Needs root or
// CAP_SYS_ADMIN; where the machine does not allow it, mounted() is false and why() says
// so, for a QSKIP. Unmounted on destruction, so a failing test leaves no mount behind.
class BindMount
{
public:
    // `target` is made when missing.
    BindMount(const QString &source, const QString &target);
    ~BindMount();
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }

private:
    QString m_target;
    QString m_why;
    bool m_mounted = false;
};

} // namespace tovik::test
