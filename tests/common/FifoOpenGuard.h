#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Keeps a step of the program from hanging on a FIFO that stands where it expects a file. The program opens its
// files without blocking; an open that blocked would wait for a writer for good, and the test with it. Should the
// step still run long after any step ends, the guard opens each FIFO among its paths for writing, again and again
// until the step is over. That succeeds only while the program has the FIFO open for reading or waits in that
// open, and a waiting open then returns: the step goes on, and the test fails on Blocked() instead of hanging.
class FifoOpenGuard
{
public:
    explicit FifoOpenGuard(std::vector<std::string> fifoPaths);
    ~FifoOpenGuard();
    FifoOpenGuard(const FifoOpenGuard &) = delete;
    FifoOpenGuard &operator=(const FifoOpenGuard &) = delete;

    // Ends the watch, to be called once the step is over: true when the program was found in, or holding, the open
    // of one of the FIFOs.
    bool Blocked();

private:
    void Watch();

    const std::vector<std::string> paths;
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    bool blocked = false;
    std::thread watcher;
};
