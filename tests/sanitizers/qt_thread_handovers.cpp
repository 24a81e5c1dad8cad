// Linked into the test programs of the ThreadSanitizer build only.
//
// Qt Gui splits a large image conversion, smooth scaling or fill into strips: each strip is handed
// to a thread of one of Qt's pools as a std::function through QThreadPool::start, and the calling thread
// waits for all strips on a QSemaphore. Both hand-overs happen under a QMutex and a futex inside
// QtCore, which is not built for ThreadSanitizer, so it sees neither: it reported the strip's
// callable, allocated by the caller and freed by the pool thread, and the pixels the strips wrote,
// as races. Qt Gui calls these QtCore functions through its procedure linkage table, so the
// definitions below, in the test program, are the ones it reaches. Each forwards to QtCore's own and
// tells ThreadSanitizer the ordering the function guarantees: everything before QThreadPool::start
// happens before the task runs, everything before QSemaphore::release happens before the acquire
// that takes that count. Nothing is hidden: an access that is not ordered by these hand-overs, such
// as a strip's pixels read before the semaphore was acquired, is still reported.
//
// QtConcurrent::run hands its task, a QRunnable made by inline code in the program, to the pool the
// same way (QThreadPool::start with a runnable). The pool thread reaches the task only through
// QtCore, so the task goes to the pool inside a small runnable of this file that tells the sanitizer
// of the hand-over first and then runs it as the pool would have (deleting it afterwards when it
// asks to be). A future that records its task (to run it on a thread that waits for it before a
// pool thread took it) records that wrapper instead, so such a wait still finds it in the queue.
//
// Between two tasks a pool thread keeps the pool's own books (its list of idle threads) under the
// pool's QMutex, in QtCore code that calls nothing of the program and carries no named frame; two
// pool threads doing so one after the other were reported as a race. From the end of a task it ran
// for the pool until the start of its next one, a pool thread's memory accesses are therefore not
// checked (its synchronisation still is). Every task handed in from outside QtCore goes through
// the definitions below, so no code of the program or of Qt Gui runs in that window; a task run on
// a thread that is not one of the pool's (a waiting thread that took its own task back) opens none.
//
// This file itself is compiled without the sanitizer: its own bookkeeping (the wrapper around the
// task, read by the pool thread before it can tell the sanitizer of the hand-over) would otherwise
// be reported as the very race it is there to explain. The sanitizer still sees every allocation
// and free it makes.

#include "qt_core_symbol.h"

#include <QFutureInterface>
#include <QHash>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <sanitizer/tsan_interface.h>

#include <functional>
#include <memory>
#include <mutex>

// ThreadSanitizer's runtime has these, but not every compiler's copy of its header declares them.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

// The current thread's place among tasks run through this file: how deep it is in them, and
// whether its accesses are unchecked because it is a pool thread between tasks. The window closes at
// the next task, and at the latest when the thread ends: the sanitizer does not let a thread end
// with its accesses unchecked.
class TaskWindow {
public:
    ~TaskWindow() { close(); }

    void enter() {
        close();
        ++m_depth;
    }
    void leave(QThreadPool* pool) {
        if (--m_depth == 0 && pool && pool->contains(QThread::currentThread()) && !m_open) {
            __tsan_ignore_thread_begin();
            m_open = true;
        }
    }

private:
    void close() {
        if (m_open) {
            __tsan_ignore_thread_end();
            m_open = false;
        }
    }

    int m_depth = 0;
    bool m_open = false;
};

thread_local TaskWindow taskWindow;

// A task on its way to a pool thread. Its address is the token of the hand-over: released just
// before the task is queued, acquired when it runs, and again when it is destroyed (a pool may drop
// a task it never ran).
class HandedTask {
public:
    HandedTask(QThreadPool* pool, std::function<void()> task)
        : m_pool(pool)
        , m_task(std::move(task)) {}
    ~HandedTask() { __tsan_acquire(this); }
    HandedTask(const HandedTask&) = delete;
    HandedTask& operator=(const HandedTask&) = delete;

    void run() {
        taskWindow.enter();
        __tsan_acquire(this);
        m_task();
        m_task = nullptr; // Qt Gui's strip goes while the thread is still checked
        taskWindow.leave(m_pool);
    }

private:
    QThreadPool* m_pool;
    std::function<void()> m_task;
};

// A runnable on its way to a pool thread, with the same token rule as HandedTask.
class HandedRunnable final : public QRunnable {
public:
    explicit HandedRunnable(QRunnable* task)
        : m_task(task) {
        setAutoDelete(true);
    }
    ~HandedRunnable() override {
        __tsan_acquire(this);
        if (!m_ran && m_task->autoDelete())
            delete m_task; // dropped unrun, as the pool drops a runnable it deletes
    }
    HandedRunnable(const HandedRunnable&) = delete;
    HandedRunnable& operator=(const HandedRunnable&) = delete;

    void setPool(QThreadPool* pool) { m_pool = pool; }

    void run() override {
        taskWindow.enter();
        __tsan_acquire(this);
        m_ran = true;
        const bool deleteTask = m_task->autoDelete(); // read first: run() may delete it otherwise
        m_task->run();
        if (deleteTask)
            delete m_task;
        taskWindow.leave(m_pool);
    }

private:
    QThreadPool* m_pool = nullptr;
    QRunnable* m_task;
    bool m_ran = false;
};

// Wrappers made when a future recorded its task, until the task is started.
std::mutex recordedMutex;
QHash<QRunnable*, HandedRunnable*> recorded;

HandedRunnable* wrapperFor(QRunnable* task) {
    const std::lock_guard lock(recordedMutex);
    HandedRunnable*& wrapper = recorded[task];
    if (!wrapper)
        wrapper = new HandedRunnable(task);
    return wrapper;
}

HandedRunnable* takeWrapperFor(QRunnable* task) {
    {
        const std::lock_guard lock(recordedMutex);
        if (HandedRunnable* wrapper = recorded.take(task))
            return wrapper;
    }
    return new HandedRunnable(task);
}

// A wrapper the pool did not take, kept for the next attempt to start its task.
void keepWrapperFor(QRunnable* task, HandedRunnable* wrapper) {
    const std::lock_guard lock(recordedMutex);
    recorded.insert(task, wrapper);
}

} // namespace

void QFutureInterfaceBase::setRunnable(QRunnable* runnable) {
    using SetRunnable = void (*)(QFutureInterfaceBase*, QRunnable*);
    static const auto setRunnable = qtCoreDefinition<SetRunnable>("_ZN20QFutureInterfaceBase11setRunnableEP9QRunnable");
    setRunnable(this, runnable ? wrapperFor(runnable) : nullptr);
}

void QThreadPool::start(QRunnable* runnable, int priority) {
    using Start = void (*)(QThreadPool*, QRunnable*, int);
    static const auto start = qtCoreDefinition<Start>("_ZN11QThreadPool5startEP9QRunnablei");
    if (!runnable) {
        start(this, runnable, priority);
        return;
    }
    HandedRunnable* wrapper = takeWrapperFor(runnable);
    wrapper->setPool(this);
    __tsan_release(wrapper);
    start(this, wrapper, priority);
}

bool QThreadPool::tryStart(QRunnable* runnable) {
    using TryStart = bool (*)(QThreadPool*, QRunnable*);
    static const auto tryStart = qtCoreDefinition<TryStart>("_ZN11QThreadPool8tryStartEP9QRunnable");
    if (!runnable)
        return tryStart(this, runnable);
    HandedRunnable* wrapper = takeWrapperFor(runnable);
    wrapper->setPool(this);
    __tsan_release(wrapper);
    if (tryStart(this, wrapper))
        return true;
    keepWrapperFor(runnable, wrapper);
    return false;
}

void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    using Start = void (*)(QThreadPool*, std::function<void()>, int);
    static const auto start = qtCoreDefinition<Start>("_ZN11QThreadPool5startESt8functionIFvvEEi");
    auto handed = std::make_shared<HandedTask>(this, std::move(functionToRun));
    HandedTask* token = handed.get();
    std::function<void()> wrapped = [handed = std::move(handed)] { handed->run(); };
    __tsan_release(token); // after the last allocation the pool thread will free
    start(this, std::move(wrapped), priority);
}

void QSemaphore::release(int n) {
    using Release = void (*)(QSemaphore*, int);
    static const auto release = qtCoreDefinition<Release>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    release(this, n);
}

void QSemaphore::acquire(int n) {
    using Acquire = void (*)(QSemaphore*, int);
    static const auto acquire = qtCoreDefinition<Acquire>("_ZN10QSemaphore7acquireEi");
    acquire(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n) {
    using TryAcquire = bool (*)(QSemaphore*, int);
    static const auto tryAcquire = qtCoreDefinition<TryAcquire>("_ZN10QSemaphore10tryAcquireEi");
    const bool acquired = tryAcquire(this, n);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

bool QSemaphore::tryAcquire(int n, int timeout) {
    using TryAcquireFor = bool (*)(QSemaphore*, int, int);
    static const auto tryAcquireFor = qtCoreDefinition<TryAcquireFor>("_ZN10QSemaphore10tryAcquireEii");
    const bool acquired = tryAcquireFor(this, n, timeout);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}
