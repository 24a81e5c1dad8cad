// Linked into the test programs of the ThreadSanitizer build only, compiled with the sanitizer.
//
// A pool thread that reports a future's result or its end (QFutureInterfaceBase::reportResultsReady,
// reportFinished, reportException, reportCanceled) makes QtCore post an event to the thread of the
// future's watcher: QtCore allocates the event and inserts it into that thread's list of posted
// events under the list's own QMutex, and the watcher's thread takes it from the list and deletes
// it. ThreadSanitizer cannot see that mutex, and the frames inside QtCore carry no name, so it
// reported the list's memory and the event as raced on by the two threads. Qt's inline future code
// in the program calls these functions, and the definitions below take the place of QtCore's; they
// only forward to them. Being instrumented, each puts a
// frame with the function's name on the reporting thread's stack, which tests/sanitizers/tsan.supp
// names. No code of the program runs inside these calls: it attaches no continuation (then()) to a
// future, which QtCore would run inside reportFinished.

#include "qt_core_symbol.h"

#include <QException>
#include <QFutureInterface>

#include <utility>

namespace {

// Calls QtCore's function. Not inlined, so that ThreadSanitizer, which records a frame where an
// instrumented function is entered, keeps the forwarding definition's frame on the stack.
template <typename Function, typename... Arguments>
[[gnu::noinline]] void forwardToQtCore(Function function, Arguments&&... arguments) {
    function(std::forward<Arguments>(arguments)...);
}

} // namespace

void QFutureInterfaceBase::reportResultsReady(int beginIndex, int endIndex) {
    using Report = void (*)(QFutureInterfaceBase*, int, int);
    static const auto report = qtCoreDefinition<Report>("_ZN20QFutureInterfaceBase18reportResultsReadyEii");
    forwardToQtCore(report, this, beginIndex, endIndex);
}

void QFutureInterfaceBase::reportFinished() {
    using Report = void (*)(QFutureInterfaceBase*);
    static const auto report = qtCoreDefinition<Report>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    forwardToQtCore(report, this);
}

void QFutureInterfaceBase::reportCanceled() {
    using Report = void (*)(QFutureInterfaceBase*);
    static const auto report = qtCoreDefinition<Report>("_ZN20QFutureInterfaceBase14reportCanceledEv");
    forwardToQtCore(report, this);
}

void QFutureInterfaceBase::reportException(std::exception_ptr exception) {
    using Report = void (*)(QFutureInterfaceBase*, std::exception_ptr);
    static const auto report =
        qtCoreDefinition<Report>("_ZN20QFutureInterfaceBase15reportExceptionENSt15__exception_ptr13exception_ptrE");
    forwardToQtCore(report, this, exception);
}

void QFutureInterfaceBase::reportException(const QException& exception) {
    using Report = void (*)(QFutureInterfaceBase*, const QException&);
    static const auto report = qtCoreDefinition<Report>("_ZN20QFutureInterfaceBase15reportExceptionERK10QException");
    forwardToQtCore(report, this, exception);
}
