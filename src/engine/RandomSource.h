#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace wux {

// Uniform random integers below a bound; tests replace it with a fixed sequence.
class RandomSource
{
public:
    virtual ~RandomSource();
    // A uniform integer in [0, bound); 0 when the bound is 0.
    virtual std::uint32_t uniform(std::uint32_t bound) = 0;
};

// A Mersenne twister seeded once; by default from the system's entropy.
class DefaultRandomSource : public RandomSource
{
public:
    DefaultRandomSource();
    explicit DefaultRandomSource(std::uint32_t seed);
    void seed(std::uint32_t value) { m_engine.seed(value); }
    std::uint32_t uniform(std::uint32_t bound) override;

private:
    std::mt19937 m_engine;
};

// Hands out what another source draws and keeps every number in a record.
class RecordingRandomSource : public RandomSource
{
public:
    RecordingRandomSource(RandomSource& source, std::vector<std::uint32_t>& record)
        : m_source(source)
        , m_record(record)
    {
    }
    std::uint32_t uniform(std::uint32_t bound) override;

private:
    RandomSource& m_source;
    std::vector<std::uint32_t>& m_record;
};

// Hands out a record again, number by number (0 once it is used up), so that a drawing can be made
// again exactly as it was.
class ReplayRandomSource : public RandomSource
{
public:
    explicit ReplayRandomSource(const std::vector<std::uint32_t>& record)
        : m_record(record)
    {
    }
    std::uint32_t uniform(std::uint32_t bound) override;

private:
    const std::vector<std::uint32_t>& m_record;
    std::size_t m_next = 0;
};

} // namespace wux
