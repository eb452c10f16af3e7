#include "descriptorlimit.h"

#include <fcntl.h>
#include <sys/resource.h>

namespace tovik::test {

DescriptorLimit::DescriptorLimit(int spare)
{
    // The limit bounds the numbers of new descriptors, not how many are open: it is
    // put at the number just past the `spare` lowest ones free now.
    int below = 0;
    for (int free = 0;; ++below)
        if (::fcntl(below, F_GETFD) < 0 && free++ == spare)
            break;
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    m_old = limit.rlim_cur;
    limit.rlim_cur = rlim_t(below);
    setrlimit(RLIMIT_NOFILE, &limit);
}

DescriptorLimit::~DescriptorLimit()
{
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = rlim_t(m_old);
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace tovik::test
