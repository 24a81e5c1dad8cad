#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

namespace merivo::test {

namespace detail {

template <typename T>
QCoro::Task<> captureOutcome(QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& failure) {
    try {
        result = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
}

inline QCoro::Task<> captureOutcome(QCoro::Task<> task, std::exception_ptr& failure) {
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
}

} // namespace detail

// Runs the event loop until `task` completes and hands back its result, or rethrows what it threw.
// (QCoro::waitFor alone would wait forever for a task that throws.)
template <typename T> T waitForTask(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr failure;
    QCoro::waitFor(detail::captureOutcome(std::move(task), result, failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void waitForTask(QCoro::Task<> task) {
    std::exception_ptr failure;
    QCoro::waitFor(detail::captureOutcome(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace merivo::test
