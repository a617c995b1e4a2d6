#pragma once

// A process-wide counter: successive calls return 0, 1, 2, ... and, after the largest
// int, wrap around to the smallest. Main thread only.
class UniqueNumber {
public:
    UniqueNumber() = delete;

    static int GetUniqueNumber();
    // Makes `next` the following result; for tools and tests.
    static void Restart(int next = 0);
};
