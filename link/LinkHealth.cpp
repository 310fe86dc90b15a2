/*
 * Sums and shares the link counters through one member-pointer table, so every operation walks the
 * fields in the same order.
 */
#include "link/LinkHealth.h"

namespace {

// The order matches m_counters index by index. A new counter needs an entry here and a larger
// array.
constexpr uint64_t LinkHealth::*kFields[] = {
    &LinkHealth::framesDecoded,   &LinkHealth::checksumErrors,   &LinkHealth::truncatedFrames,
    &LinkHealth::malformedFrames, &LinkHealth::acknowledgements, &LinkHealth::emptyReads,
    &LinkHealth::reconnections,
};

} // namespace

LinkHealth& LinkHealth::operator+=(const LinkHealth& other)
{
    for (auto field : kFields)
        this->*field += other.*field;
    return *this;
}

void SharedLinkHealth::add(const LinkHealth& delta)
{
    for (size_t i = 0; i < m_counters.size(); ++i)
        m_counters[i] += delta.*kFields[i];
}

void SharedLinkHealth::reset()
{
    for (auto& counter : m_counters)
        counter = 0;
}

LinkHealth SharedLinkHealth::snapshot() const
{
    LinkHealth h;
    for (size_t i = 0; i < m_counters.size(); ++i)
        h.*kFields[i] = m_counters[i];
    return h;
}
