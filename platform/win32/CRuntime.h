// CRuntime.h - the C runtime's random generator as the system relies on it.
//
// state = state * 214013 + 2531011 (mod 2^32), result (state >> 16) & 0x7FFF. The state belongs to
// the calling thread and starts as after crt_srand(1), so a scene loading on a worker thread does
// not disturb the UI thread's sequence. Every subsystem draws from this one generator.
#pragma once

#include <cstdint>

constexpr int CRT_RAND_MAX = 0x7FFF;

void crt_srand(uint32_t seed);
int crt_rand();
// The calling thread's raw state, for code that must save and restore the sequence.
uint32_t crt_rand_state();
void crt_set_rand_state(uint32_t state);
