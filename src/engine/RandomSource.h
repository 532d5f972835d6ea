#pragma once

#include <cstdint>
#include <random>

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

} // namespace wux
