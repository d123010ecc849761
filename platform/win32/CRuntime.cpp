// CRuntime.cpp - per-thread C runtime random generator.
#include "win32/CRuntime.h"

namespace
{
thread_local uint32_t t_randState = 1;
}

void crt_srand(uint32_t seed)
{
    t_randState = seed;
}

int crt_rand()
{
    // Unsigned arithmetic wraps on overflow without undefined behaviour; from state 1 the new
    // state is 2745024 and the result 41.
    t_randState = t_randState * 214013u + 2531011u;
    return int((t_randState >> 16) & 0x7FFF);
}

uint32_t crt_rand_state()
{
    return t_randState;
}
void crt_set_rand_state(uint32_t state)
{
    t_randState = state;
}
