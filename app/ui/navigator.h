#pragma once

#include "page.h"
#include "result_page.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QPointer>
#include <QStackedWidget>

#include <optional>

namespace merivo::ui {

// The stack of screens. Pushing a page shows it on top and lets the caller await its result;
// the back action (and Esc) closes the top page without a result.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The bottom screen, which stays for the whole run.
    void setRoot(Page* root);
    Page* topPage() const;
    QList<Page*> pages() const;

    // Shows `page` on top (the navigator owns it) and resumes with its result once it closes:
    // nothing when it was closed by the back action. Only a page of that result type is taken.
    template <typename Result> QCoro::Task<std::optional<Result>> push(ResultPage<Result>* page) {
        showPage(page);
        QPointer<ResultPage<Result>> guard(page);
        if (!page->isFinished())
            co_await qCoro(static_cast<Page*>(page), &Page::finished);
        if (!guard)
            co_return std::nullopt;
        std::optional<Result> result = guard->takeResult();
        // Only now: deleting the page earlier would drop the queued wake-up of this coroutine.
        guard->deleteLater();
        co_return result;
    }

    // Pushes a page whose closing is awaited but whose result, if any, does not matter.
    QCoro::Task<> pushAndWait(Page* page);

    // Asks every open page to show its texts in the current language.
    void retranslateAll();

    // The window is about to close. True when no open screen holds unsaved changes. Otherwise the
    // screens above the top-most one with changes close (they hold nothing to lose), that one asks
    // save / discard / stay, and the answer false keeps the window open for now. `closeAgain` is
    // called to try again after "discard", and after "save" once the saved screen's result has
    // been taken by whoever opened it; never after "stay" or a save the screen refused.
    bool mayCloseWindow(const std::function<void()>& closeAgain);

private:
    void showPage(Page* page);
    void remove(Page* page);

    // The bottom screen; nobody awaits it, so it goes with the navigator.
    Page* m_root = nullptr;
};

} // namespace merivo::ui
