#pragma once

#include <QtGlobal>

namespace tovik::test {

// Lowers the number of descriptors the process may hold while it lives: to those it
// holds now and `spare` more.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(int spare);
    ~DescriptorLimit();
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

private:
    quint64 m_old = 0;
};

} // namespace tovik::test
