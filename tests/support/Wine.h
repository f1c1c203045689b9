#pragma once

#include <gtest/gtest.h>

// A few checks need what Windows does but Wine does not (yet): built for Windows, they run there
// and are skipped, with the reason, only when the program runs under Wine.
bool runningUnderWine();

// Why a check that needs a dropped connection to be noticed is skipped: a connection closed with
// bytes still unread reaches the other end as a reset, which Windows reports through the event
// loop's socket notification and Wine does not; a blocking wait saw it there, a signal never
// comes.
inline constexpr const char* kResetNotReported =
    "a connection reset by its peer is not reported through the event loop";

// Ends the current test as skipped under Wine, saying why; elsewhere the test goes on.
#define QUIV_SKIP_UNDER_WINE(reason)              \
    do {                                          \
        if (runningUnderWine())                   \
            GTEST_SKIP() << "Wine: " << (reason); \
    } while (false)
