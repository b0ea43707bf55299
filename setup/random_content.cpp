#include "setup/random_content.hpp"

#include <array>
#include <cstdint>
#include <random>

namespace setup {

namespace {

struct RandomGenerator {
    std::mt19937 engine;
    bool seeded = false;
};

RandomGenerator& random_generator()
{
    static RandomGenerator generator;
    return generator;
}

} // namespace

void seed_random_generator()
{
    RandomGenerator& generator = random_generator();
    if (generator.seeded)
        return;
    // A full state's worth of words from the system, so that the start of
    // the sequence is not limited to the 2^32 values of a single seed.
    std::random_device source;
    std::array<std::uint32_t, std::mt19937::state_size> words;
    for (auto& word : words)
        word = source();
    std::seed_seq sequence(words.begin(), words.end());
    generator.engine.seed(sequence);
    generator.seeded = true;
}

std::string generate_random_content()
{
    std::uniform_int_distribution<std::size_t> index(0, random_alphabet.size() - 1);
    std::mt19937& engine = random_generator().engine;
    std::string content;
    content.reserve(random_content_length);
    for (std::size_t i = 0; i < random_content_length; ++i)
        content += random_alphabet[index(engine)];
    return content;
}

} // namespace setup
