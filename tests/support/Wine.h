#pragma once

#include <gtest/gtest.h>

// A few checks need what Windows does but Wine does not (yet): built for Windows, they run there
// and are skipped, with the reason, only when the program runs under Wine.
bool runningUnderWine();

// Ends the current test as skipped under Wine, saying why; elsewhere the test goes on.
#define QUIV_SKIP_UNDER_WINE(reason)              \
    do {                                          \
        if (runningUnderWine())                   \
            GTEST_SKIP() << "Wine: " << (reason); \
    } while (false)
