/*
 * Draws integers below a bound from a seeded engine, and lets the numbers of one run be recorded
 * and handed out again in the same order.
 */
#include "RandomSource.h"

namespace wux {

RandomSource::~RandomSource() = default;

DefaultRandomSource::DefaultRandomSource()
    : m_engine(std::random_device {}())
{
}

DefaultRandomSource::DefaultRandomSource(std::uint32_t seed)
    : m_engine(seed)
{
}

std::uint32_t DefaultRandomSource::uniform(std::uint32_t bound)
{
    if (bound == 0)
        return 0;
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(m_engine);
}

std::uint32_t RecordingRandomSource::uniform(std::uint32_t bound)
{
    const std::uint32_t value = m_source.uniform(bound);
    m_record.push_back(value);
    return value;
}

std::uint32_t ReplayRandomSource::uniform(std::uint32_t)
{
    // The bound is ignored, so a replay matches only while the caller draws in the same order as
    // when recording.
    return m_next < m_record.size() ? m_record[m_next++] : 0;
}

} // namespace wux
