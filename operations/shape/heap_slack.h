#pragma once
// While alive, the heap keeps room at its top after frees instead of
// handing it back to the system at once. A run that builds and drops a few
// hundred kilobytes a row (long lines sampled densely, their copies for
// GEOS, OGR and the row's blob) otherwise shrinks and grows the heap at
// every row, and pays page faults for the same memory again each time.
#include <cstddef>

class HeapSlack {
public:
    explicit HeapSlack(std::size_t bytes);
    ~HeapSlack();
    HeapSlack(const HeapSlack&) = delete;
    HeapSlack& operator=(const HeapSlack&) = delete;
};
