#include <vessa/app_handle.h>

#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

#include <pthread.h>

namespace vessa {

void spawn_task(std::function<void()> work) {
    try {
        std::thread([work = std::move(work)]() mutable {
            pthread_setname_np(pthread_self(), "vessa-task");
            // An exception leaving a thread would end the process; the call that the task carried
            // is rejected by its own destructor instead, so only the log line is left to write.
            try {
                work();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "[vessa] A task failed: %s\n", error.what());
            } catch (...) {
                std::fprintf(stderr, "[vessa] A task failed with an unknown error\n");
            }
        }).detach();
    } catch (const std::system_error& error) {
        // The work, and any call it holds, is destroyed here, which rejects that call.
        std::fprintf(stderr, "[vessa] Could not start a task: %s\n", error.what());
    }
}

} // namespace vessa
