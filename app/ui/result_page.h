#pragma once

#include "page.h"

#include <optional>
#include <utility>

namespace merivo::ui {

// A screen that hands a result of one type back to whoever opened it: an editor its record, a
// picker the entry chosen. The type is part of the page, so the navigator's push<Result> accepts
// only a page of that result (a mismatch does not compile).
template <typename ResultType> class ResultPage : public Page {
public:
    using Result = ResultType;
    using Page::Page;

    // Closes the page with a result. Nothing happens once the page has closed.
    void finishWith(Result result) { keepAndFinish(std::move(result), false); }
    // Closes the page with what the user saved; the screen underneath confirms it briefly.
    void finishSaved(Result result) { keepAndFinish(std::move(result), true); }

    // The result, once; nothing when the page closed without one.
    std::optional<Result> takeResult() { return std::exchange(m_result, std::nullopt); }

private:
    void keepAndFinish(Result result, bool saved) {
        if (isFinished())
            return;
        m_result = std::move(result);
        finish(saved);
    }

    std::optional<Result> m_result;
};

} // namespace merivo::ui
