#pragma once
// Pseudo-random numbers with the contract of the C library's rand(): values
// 0..RAND_MAX, a sequence fixed by its seed, seed 1 when never seeded. The C
// library keeps one state for the whole process; the demo server wants one
// sequence per thread, so each thread draws from an object of its own.
#include <array>
#include <cstdint>
#include <memory>

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual int Rand() = 0;
    virtual void Seed(unsigned seed) = 0;
};

// The additive feedback generator behind glibc's rand(): the same seed gives
// the same sequence as srand()/rand().
class TRandGenerator final : public IRandomSource {
public:
    TRandGenerator() { Seed(1); }
    int Rand() override;
    void Seed(unsigned seed) override;

private:
    static constexpr int Degree = 31;
    static constexpr int Separation = 3;
    std::array<int32_t, Degree> state_{};
    int front_ = Separation;
    int rear_ = 0;
};

std::shared_ptr<IRandomSource> MakeRandGenerator();
