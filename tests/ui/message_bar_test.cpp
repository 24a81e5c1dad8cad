// The message bar as the user meets it: over the page's foot without moving the content, and with
// one action that runs once and closes the message.

#include "ui/message_bar.h"
#include "ui/page.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace merivo::ui;

namespace {

// A page as the preview is built: content that fills it and a bar of buttons at the bottom.
struct FootedPage {
    FootedPage() {
        content = new QLabel(QStringLiteral("document"));
        page.setFillWidget(content);
        foot = new QPushButton(QStringLiteral("Save PDF"));
        page.setBottomBar(foot);
        page.resize(800, 600);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    Page page;
    QLabel* content;
    QPushButton* foot;
};

} // namespace

TEST(MessageBar, FloatsOverThePageFootWithoutMovingTheContent) {
    FootedPage fixture;
    const QRect contentBefore = fixture.content->geometry();
    const QRect footBefore = fixture.foot->geometry();

    fixture.page.showMessage(QStringLiteral("PDF saved.\nponuda_01_03.24.pdf"), 4000);
    QCoreApplication::processEvents();

    MessageBar* bar = fixture.page.messageBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(fixture.content->geometry(), contentBefore);
    EXPECT_EQ(fixture.foot->geometry(), footBefore);
    // Just above the bottom bar, within the page, in front of the content.
    EXPECT_LE(bar->geometry().bottom(), footBefore.top());
    EXPECT_GT(bar->geometry().bottom(), footBefore.top() - 40);
    EXPECT_GE(bar->geometry().left(), 0);
    EXPECT_LE(bar->geometry().right(), fixture.page.width());
    EXPECT_GE(bar->height(), bar->sizeHint().height());

    // The window grows: the bar stays above the foot.
    fixture.page.resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_LE(bar->geometry().bottom(), fixture.foot->geometry().top());
    EXPECT_GT(bar->geometry().bottom(), fixture.foot->geometry().top() - 40);
}

TEST(MessageBar, AnActionRunsOnceAndClosesTheMessageWhichANewMessageReplaces) {
    FootedPage fixture;
    MessageBar* bar = fixture.page.messageBar();
    int runs = 0;
    fixture.page.showMessage(QStringLiteral("PDF saved."), QStringLiteral("Show in folder"), [&] { ++runs; });
    ASSERT_TRUE(bar->actionButton()->isVisible());
    EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Show in folder"));

    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(bar->isVisible());

    // A message without an action shows none, even right after one that had it.
    fixture.page.showMessage(QStringLiteral("JPG saved."), QStringLiteral("Show in folder"), [&] { ++runs; });
    fixture.page.showMessage(QStringLiteral("PDF was not saved."), 4000);
    EXPECT_EQ(bar->text(), QStringLiteral("PDF was not saved."));
    EXPECT_FALSE(bar->actionButton()->isVisible());
    EXPECT_EQ(runs, 1);
}
