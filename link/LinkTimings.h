#pragma once

// The intervals of a connection's three timers and of the reconnection's countdown, in
// milliseconds. The program runs on the defaults; tests stretch them so that only the ticks they
// call run.
struct LinkTimings {
    int receiveMs = 300;              // Timer1, the receive tick
    int watchdogMs = 1000;            // TimeOut
    int firstOutputRequestMs = 1000;  // TimerPedeSaidas until its first tick
    int outputRequestMs = 5000;       // TimerPedeSaidas after it
    int retryTickMs = 1000;           // the reconnection's countdown, one tick a second
};
