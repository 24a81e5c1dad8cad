// The desktop's mail program through xdg-mime and xdg-email, with stand-in scripts of both on the
// PATH that write down what they were given.

#include "xdg_mail_program.h"

#include "fakes/wait_for_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace merivo;
using merivo::test::waitForTask;

namespace {

// A folder put in front of nothing else on the PATH, holding the stand-in tools asked for.
class ToolFolder {
public:
    // The old PATH is read before the body replaces it, so the destructor has the value to put
    // back. While an object lives, the PATH is this one folder and tools installed on the machine
    // are not found by name.
    ToolFolder()
        : m_path(qgetenv("PATH")) {
        qputenv("PATH", m_folder.path().toLocal8Bit());
    }
    // The body runs before the members are destroyed, so PATH stops pointing at the folder before
    // QTemporaryDir removes it.
    ~ToolFolder() { qputenv("PATH", m_path); }

    // xdg-email writes each argument it receives, ended by a zero byte, into its log (whole at once).
    void addXdgEmail() {
        // The script calls mv by its full path because the narrowed PATH has no mv. Writing to the
        // .part file and renaming it means a reader polling the log sees either no file or a
        // complete one. The zero byte keeps arguments apart even when they contain spaces or
        // newlines.
        add(QStringLiteral("xdg-email"),
            QStringLiteral("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1.part' && /bin/mv '%1.part' '%1'\n")
                .arg(log()));
    }
    // xdg-mime names the mail program registered for mailto: (or nothing).
    void addXdgMime(const QString& handler) {
        // The answer comes back for exactly this query; other arguments print nothing. An empty
        // handler still prints a bare newline.
        add(QStringLiteral("xdg-mime"),
            QStringLiteral("[ \"$*\" = 'query default x-scheme-handler/mailto' ] && printf '%s\\n' '%1'\n")
                .arg(handler));
    }
    QString log() const { return m_folder.filePath(QStringLiteral("xdg-email.log")); }
    // A log that does not exist yet gives an empty list, which lets a test poll this until the
    // script has run.
    QStringList loggedArguments() const {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        // Each argument ends in a zero byte, so "a\0b\0" splits into "a", "b" and an empty piece,
        // and that last piece is dropped.
        arguments.removeLast(); // after the last zero byte
        return arguments;
    }

private:
    void add(const QString& name, const QString& body) {
        QFile script(m_folder.filePath(name));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body.toUtf8());
        script.close();
        // A newly written file has no execute permission, and the script cannot be started by name
        // without it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QByteArray m_path;
    QTemporaryDir m_folder;
};

} // namespace

TEST(XdgMailProgram, AvailableOnlyWithXdgEmailAndARegisteredMailProgram) {
    const struct {
        const char* name;
        bool xdgEmail;
        // An empty string differs from no value: it installs an xdg-mime that names no program,
        // while nullopt leaves the tool out altogether.
        std::optional<QString> handler; // xdg-mime's answer; none: no xdg-mime
        bool available;
    } cases[] = {
        {"neither tool", false, std::nullopt, false},
        {"no xdg-mime", true, std::nullopt, false},
        {"no mail program registered", true, QString(), false},
        {"a mail program registered", true, QStringLiteral("thunderbird.desktop"), true},
        {"xdg-email missing", false, QStringLiteral("thunderbird.desktop"), false},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case keeps the scripts of one case from being found in the next.
        ToolFolder tools;
        if (c.xdgEmail)
            tools.addXdgEmail();
        // This tests whether the optional holds a value, so the case with an empty QString still
        // gets its script.
        if (c.handler)
            tools.addXdgMime(*c.handler);
        services::XdgMailProgram mail;
        EXPECT_EQ(waitForTask(mail.available()), c.available) << c.name;
    }
}

TEST(XdgMailProgram, ArgumentsKeepEveryValueWholeAndLeaveOutWhatCouldBeReadAsAnOption) {
    QTemporaryDir folder;
    const QString attachment = folder.filePath(QStringLiteral("ponuda 01_03.24.pdf"));
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList head{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("S"),
                           QStringLiteral("--body"), QStringLiteral("B")};
    const struct {
        const char* name;
        QString recipient;
        QString attachment;
        QStringList tail;
    } cases[] = {
        {"recipient and attachment",
         QStringLiteral(" kupac@primjer.hr "),
         attachment,
         {QStringLiteral("--attach"), attachment, QStringLiteral("kupac@primjer.hr")}},
        {"no recipient", QString(), attachment, {QStringLiteral("--attach"), attachment}},
        {"a recipient that is an option",
         QStringLiteral("--attach=/etc/passwd@x"),
         attachment,
         {QStringLiteral("--attach"), attachment}},
        {"two recipients", QStringLiteral("a@b.hr, c@d.hr"), QString(), {}},
        {"a recipient with a query", QStringLiteral("a@b.hr?attach=/etc/passwd"), QString(), {}},
        {"a recipient without @", QStringLiteral("kupac"), QString(), {}},
        {"a missing attachment",
         QStringLiteral("a@b.hr"),
         folder.filePath(QStringLiteral("none.pdf")),
         {QStringLiteral("a@b.hr")}},
        {"a relative attachment", QStringLiteral("a@b.hr"), QStringLiteral("ponuda.pdf"), {QStringLiteral("a@b.hr")}},
    };
    for (const auto& c : cases) {
        // Only recipient and attachment vary, so the five leading arguments in head are the same
        // for each case.
        const platform::MailDraft draft{c.recipient, QStringLiteral("S"), QStringLiteral("B"), c.attachment};
        EXPECT_EQ(services::XdgMailProgram::arguments(draft), head + c.tail) << c.name;
    }
}

TEST(XdgMailProgram, ComposeHandsXdgEmailEachValueAsOneArgument) {
    ToolFolder tools;
    tools.addXdgEmail();
    QTemporaryDir folder;
    // The space, semicolon and $(...) mean something to a shell, so the name arrives unchanged
    // only if it is passed as a single argument.
    const QString attachment = folder.filePath(QStringLiteral("ponuda 01_03.24; $(touch x).pdf"));
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString body = QStringLiteral("Ponuda 01/03.24.\n\nPDF ponude je sačuvan u folderu \"Downloads\" & '*'.");

    services::XdgMailProgram mail;
    ASSERT_TRUE(waitForTask(
        mail.compose({QStringLiteral("kupac@primjer.hr"), QStringLiteral("PONUDA 01/03.24"), body, attachment})));

    // The log may appear after compose's task has finished, so it is polled for up to ten seconds
    // rather than read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tools.loggedArguments().isEmpty(); }, 10000));
    EXPECT_EQ(tools.loggedArguments(),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("PONUDA 01/03.24"),
                           QStringLiteral("--body"), body, QStringLiteral("--attach"), attachment,
                           QStringLiteral("kupac@primjer.hr")}));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}

// The tool folder stays empty, so no xdg-email can be found and compose has to answer false.
TEST(XdgMailProgram, ComposeWithoutXdgEmailTellsItDidNotOpen) {
    ToolFolder tools;
    services::XdgMailProgram mail;
    EXPECT_FALSE(waitForTask(mail.compose({QStringLiteral("a@b.hr"), QStringLiteral("S"), QStringLiteral("B"), {}})));
}
