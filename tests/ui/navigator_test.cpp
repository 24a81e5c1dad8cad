// The stack of screens: pushing awaits a result; the back action and Esc give none.

#include "ui/message_bar.h"
#include "ui/navigator.h"

#include <QEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace merivo::ui;

namespace {

class CountingPage : public ResultPage<int> {
public:
    int retranslations = 0;

protected:
    void retranslate() override { ++retranslations; }
};

// Waits, running the event loop, until the condition holds (the pusher resumes through it).
template <typename Condition> bool eventually(Condition condition) {
    return QTest::qWaitFor(condition, 5000);
}

struct Outcome {
    bool done = false;
    std::optional<int> value;
};

QCoro::Task<> awaitPush(Navigator& navigator, ResultPage<int>* page, Outcome& outcome) {
    outcome.value = co_await navigator.push<int>(page);
    outcome.done = true;
}

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        navigator.resize(400, 300);
        navigator.setRoot(root);
        navigator.show();
    }
    Navigator navigator;
    CountingPage* root = new CountingPage;
};

} // namespace

TEST_F(NavigatorTest, ResultReachesTheCallerAndThePageLeaves) {
    Outcome outcome;
    QPointer<ResultPage<int>> page = new ResultPage<int>;
    QCoro::Task<> task = awaitPush(navigator, page, outcome);
    EXPECT_EQ(navigator.topPage(), page);
    EXPECT_FALSE(outcome.done);
    page->finishWith(42);
    ASSERT_TRUE(eventually([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, 42);
    EXPECT_EQ(navigator.topPage(), root);
    ASSERT_TRUE(eventually([&] { return page.isNull(); })); // deleted once the result was taken
}

// A page is pushed only for the result type it declares: asking for another one does not compile.
template <typename Result, typename PageType>
concept PushableFor = requires(Navigator& navigator, PageType* page) {
    navigator.push<Result>(page);
};
static_assert(PushableFor<int, CountingPage>);
static_assert(!PushableFor<QString, CountingPage>);
static_assert(!PushableFor<int, Page>);

TEST_F(NavigatorTest, APageClosesOnceAndKeepsItsFirstResult) {
    Outcome outcome;
    auto* page = new ResultPage<int>;
    QCoro::Task<> task = awaitPush(navigator, page, outcome);
    page->finishSaved(1);
    page->finishWith(2);
    page->goBack();
    ASSERT_TRUE(eventually([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, 1);
}

TEST_F(NavigatorTest, BackButtonAndEscapeGiveNoResultButNeverCloseTheRoot) {
    Outcome byButton;
    auto* first = new ResultPage<int>;
    QCoro::Task<> one = awaitPush(navigator, first, byButton);
    QToolButton* back = first->findChild<QToolButton*>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibleName(), QStringLiteral("Natrag")); // the interface starts in Croatian
    back->click();
    ASSERT_TRUE(eventually([&] { return byButton.done; }));
    EXPECT_FALSE(byButton.value.has_value());

    Outcome byEscape;
    auto* second = new ResultPage<int>;
    QCoro::Task<> two = awaitPush(navigator, second, byEscape);
    QTest::keyClick(second, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return byEscape.done; }));
    EXPECT_FALSE(byEscape.value.has_value());

    QTest::keyClick(root, Qt::Key_Escape);
    EXPECT_EQ(navigator.topPage(), root);
    EXPECT_TRUE(navigator.isVisible());
}

TEST_F(NavigatorTest, PagesStackAndCloseInOrder) {
    Outcome lower, upper;
    auto* a = new ResultPage<int>;
    auto* b = new ResultPage<int>;
    QCoro::Task<> first = awaitPush(navigator, a, lower);
    QCoro::Task<> second = awaitPush(navigator, b, upper);
    EXPECT_EQ(navigator.pages().size(), 3);
    b->finishWith(2);
    EXPECT_EQ(navigator.topPage(), a);
    a->finishWith(1);
    ASSERT_TRUE(eventually([&] { return upper.done && lower.done; }));
    EXPECT_EQ(upper.value, 2);
    EXPECT_EQ(lower.value, 1);
    EXPECT_EQ(navigator.topPage(), root);
}

TEST_F(NavigatorTest, RetranslateReachesEveryOpenPage) {
    Outcome outcome;
    auto* top = new CountingPage;
    QCoro::Task<> task = awaitPush(navigator, top, outcome);
    navigator.retranslateAll();
    EXPECT_EQ(root->retranslations, 1);
    EXPECT_EQ(top->retranslations, 1);
    top->goBack();
    ASSERT_TRUE(eventually([&] { return outcome.done; })); // before `outcome` goes
}

// The window goes away with screens open: one still showing, one closed with a result whose
// caller has not resumed yet. Both callers resume before the navigator is gone (the open one with
// nothing, the other with its result), and the pages go with it; none is left waiting for good.
TEST(NavigatorTeardown, CallersOfScreensStillOpenResume) {
    auto navigator = std::make_unique<Navigator>();
    navigator->setRoot(new CountingPage);
    navigator->show();
    Outcome open, closed;
    QPointer<ResultPage<int>> openPage = new ResultPage<int>;
    QPointer<ResultPage<int>> closedPage = new ResultPage<int>;
    QCoro::Task<> openTask = awaitPush(*navigator, openPage, open);
    QCoro::Task<> closedTask = awaitPush(*navigator, closedPage, closed);
    closedPage->finishWith(7); // its caller resumes only once the event loop runs

    navigator.reset();
    EXPECT_TRUE(open.done);
    EXPECT_EQ(open.value, std::nullopt);
    EXPECT_TRUE(closed.done);
    EXPECT_EQ(closed.value, 7);
    EXPECT_TRUE(openPage.isNull());
    EXPECT_TRUE(closedPage.isNull());
}

TEST(PageMessages, AMessageShowsAndGoesAwayByItself) {
    Page page;
    page.show();
    page.showMessage(QStringLiteral("PDF je sačuvan u Downloads - Merivo."), 100);
    EXPECT_TRUE(page.messageBar()->isVisible());
    EXPECT_EQ(page.messageBar()->text(), QStringLiteral("PDF je sačuvan u Downloads - Merivo."));
    ASSERT_TRUE(eventually([&] { return !page.messageBar()->isVisible(); }));
}
