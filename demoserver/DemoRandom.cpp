#include "DemoRandom.h"

void TRandGenerator::Seed(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    // The C library keeps the seed as a signed 32-bit word: seeds above
    // 2^31 start from a negative one.
    int32_t word = static_cast<int32_t>(seed);
    state_[0] = word;
    for (int i = 1; i < Degree; ++i) {
        // 16807 * word % 2147483647 without overflowing 31 bits.
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        state_[i] = word;
    }
    front_ = Separation;
    rear_ = 0;
    for (int i = 0; i < Degree * 10; ++i)
        Rand();
}

int TRandGenerator::Rand()
{
    const uint32_t sum = static_cast<uint32_t>(state_[front_]) + static_cast<uint32_t>(state_[rear_]);
    state_[front_] = static_cast<int32_t>(sum);
    front_ = (front_ + 1) % Degree;
    rear_ = (rear_ + 1) % Degree;
    return static_cast<int>(sum >> 1);
}

std::shared_ptr<IRandomSource> MakeRandGenerator()
{
    return std::make_shared<TRandGenerator>();
}
