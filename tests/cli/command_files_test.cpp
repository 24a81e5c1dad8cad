// What the merivo tool reads and where it writes. Every command that takes --output refuses a
// device, a FIFO, a socket, a link to one or to nowhere, a folder where a file is wanted, the
// store's own files and its own input, and replaces an existing file only with --force. Every file
// it reads is a regular file within a bound, never waited on. A refused run exits 2 with one line
// and leaves the target and the store as they were.

#include "core/offer_rows.h"
#include "core/stored_state.h"
#include "sqlite_state_store.h"
#include "support/test_data.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace merivo;

namespace {

using test::fileBytes;
using test::writeFileBytes;

// Starts the built merivo program as a separate process and judges it from outside: by its exit
// code, the text on its error stream and what the file system holds afterwards. A fixture seeds a
// store and an offer file in a temporary folder, and its merivo() runs the tool with that folder
// as data home and hands back one ToolRun. The tests prepare awkward targets, inputs or a full
// disk, run tables of commands against them and compare files with what they held before. Exit
// code 0 stands for a finished run, 2 for a refusal and 1 for a run that met a full disk.
struct ToolRun {
    int exitCode = -1;
    QString err;
};

// googletest builds a fresh fixture for each test, so no test sees files another one left. The
// temporary folder goes with the fixture, and anything a test mounts inside it has to be gone by
// then.
class CommandFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The program's own store lives under this data folder for the tool started here.
        store = path("data/Merivo/merivo.sqlite");
        services::SqliteStateStore writer(store);
        platform::StoreChanges changes;
        Offer offer;
        // The number holds a slash and a dot on purpose: it also ends up in a document's file
        // name, where 01/05.24 becomes ponuda_01_05.24.pdf, the slash replaced and the dot kept.
        offer.number = QStringLiteral("01/05.24");
        offer.client = QStringLiteral("Ana");
        changes.offers.append(offerRow(QStringLiteral("id-0"), 0, 0, offer));
        changes.settings = recordText(CompanySettings{});
        // The store has to hold this offer before the tool starts, as the export and pdf --all
        // tests expect real output. The writer goes out of scope with SetUp, so it is not alive
        // beside the tool's own process.
        ASSERT_TRUE(writer.apply(changes).ok());
        // Tests compare this file byte for byte or list it by name, so a change to its text or
        // name has to be made there too.
        writeFileBytes(path("offer.json"), R"({"number":"01/05.24","client":"Ana"})");
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    // Lets plain literals be passed without QStringLiteral. Both overloads just join names to the
    // folder and do not look whether anything exists there, so they also serve for targets that
    // are meant to be missing.
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // Runs the tool to its end and keeps its exit code and error text. The system environment is
    // passed on whole with just XDG_DATA_HOME replaced, so the tool's default store is the one in
    // the test folder and not the one of the user running the tests.
    ToolRun merivo(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        process.setProcessEnvironment(environment);
        process.start(test::buildPath("merivo"), arguments);
        // The minute's limit turns a tool that waits on a FIFO or reads a device without end into
        // a failed expectation instead of a hung test. A process still running is killed when the
        // QProcess is destroyed.
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }

    // The commands that write one file, each writing to `output`.
    std::vector<std::pair<const char*, QStringList>> commandsWriting(const QString& output) const {
        // The pdf command gets no --store, so when its output is aimed at the store's files it can
        // know them just through XDG_DATA_HOME. Neither list holds --force; callers append it
        // where they want it.
        return {
            {"pdf",
             {QStringLiteral("pdf"), QStringLiteral("--offer"), path(QStringLiteral("offer.json")),
              QStringLiteral("--output"), output}},
            {"export",
             {QStringLiteral("export"), QStringLiteral("--store"), store, QStringLiteral("--output"), output}},
            {"backup",
             {QStringLiteral("backup"), QStringLiteral("--store"), store, QStringLiteral("--output"), output}},
        };
    }

    QTemporaryDir folder;
    QString store;
};

// What a path is, to see that a refused run left it as it was.
QString kindOf(const QString& path) {
    struct stat entry {};
    // lstat looks at the link itself where stat would follow it, so a link replaced by a file
    // shows up as a change. A missing path gives "nothing", which lets a before and after
    // comparison also catch a file that a refused run created.
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(entry.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    if (S_ISREG(entry.st_mode))
        return QStringLiteral("file of %1 bytes").arg(entry.st_size);
    // Keeps just the type bits, written in octal: a FIFO reads "mode 10000", a folder "mode
    // 40000". Permission bits are left out, so a change of those alone is not seen.
    return QStringLiteral("mode %1").arg(entry.st_mode & S_IFMT, 0, 8);
}

// Makes a socket file by binding a Unix socket to the path, since bind is what creates the entry.
// False means that the socket could not be opened, the path was too long or bind failed.
bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // A name as long as sun_path is refused as well: the one byte left over is the terminating
    // zero, which the zeroed address already holds. A deep temporary folder can therefore make
    // this fail.
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd); // the socket file stays
    return bound;
}

} // namespace

TEST_F(CommandFiles, EveryCommandRefusesWhatIsNoPlaceForItsFile) {
    const QString device = path(QStringLiteral("null-device"));
    // A device node of our own (the null device), so that a tool that wrote over it harms nothing.
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // Making a device node takes root on Linux, so without it the row is dropped and the rest of
    // the test still runs, instead of skipping the whole test.
    if (!haveDevice)
        std::printf("[  NOTE    ] no device node can be made here (not root): the device row is left out\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(makeSocket(path(QStringLiteral("socket"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path(QStringLiteral("link-to-device"))));
    // A symbolic link may name something that does not exist yet, so loop-a can be made before
    // loop-b. Once both are there, each leads to the other and neither resolves to a file.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("loop-b")), path(QStringLiteral("loop-a"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("loop-a")), path(QStringLiteral("loop-b"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere/x")), path(QStringLiteral("dangling"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a-folder"))));

    struct Target {
        const char* what;
        QString path;
        const char* mentions;
    };
    // Nine targets, three commands and two runs each, without and with --force, make 54 runs, or
    // 60 where the device node could be made. The last column is a piece of the message, so a
    // refusal for the wrong reason fails too.
    std::vector<Target> targets{
        {"a FIFO", path(QStringLiteral("fifo")), "not a regular file"},
        {"a socket", path(QStringLiteral("socket")), "not a regular file"},
        {"a link to a device", path(QStringLiteral("link-to-device")), "not a regular file"},
        {"a loop of links", path(QStringLiteral("loop-a")), "link"},
        {"a link to nowhere", path(QStringLiteral("dangling")), "link"},
        {"a folder", path(QStringLiteral("a-folder")), "folder"},
        {"the store", store, "itself"},
        {"the store's journal", store + QStringLiteral("-wal"), "itself"},
        {"the store's lock file", path(QStringLiteral("data/Merivo/merivo.lock")), "itself"},
    };
    if (haveDevice)
        targets.push_back({"a device", device, "not a regular file"});
    const QByteArray storeBefore = fileBytes(store);
    for (const Target& target : targets) {
        // Taken once before the six runs against this target, which share it without a reset, so
        // damage done by one run also shows in those after it.
        const QString before = kindOf(target.path);
        for (const auto& [command, arguments] : commandsWriting(target.path)) {
            SCOPED_TRACE(std::string(command) + " to " + target.what);
            // With --force the outcome has to be the same: the option permits replacing an
            // ordinary file and lifts none of these refusals.
            for (const bool force : {false, true}) {
                const ToolRun run = merivo(force ? arguments + QStringList{QStringLiteral("--force")} : arguments);
                EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
                EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
                EXPECT_TRUE(run.err.contains(QString::fromUtf8(target.mentions))) << run.err.toStdString();
                EXPECT_EQ(kindOf(target.path), before);
            }
        }
    }
    // kindOf tells a regular file by its size alone, so the store's content is compared here as
    // well, after all the runs that were aimed at it.
    EXPECT_EQ(fileBytes(store), storeBefore);
    // A document is never written over the file it is made of.
    const ToolRun overInput =
        merivo({QStringLiteral("pdf"), QStringLiteral("--offer"), path(QStringLiteral("offer.json")),
                QStringLiteral("--output"), path(QStringLiteral("offer.json")), QStringLiteral("--force")});
    EXPECT_EQ(overInput.exitCode, 2) << overInput.err.toStdString();
    EXPECT_TRUE(overInput.err.contains(QStringLiteral("itself"))) << overInput.err.toStdString();
    EXPECT_EQ(fileBytes(path(QStringLiteral("offer.json"))), QByteArray(R"({"number":"01/05.24","client":"Ana"})"));
}

TEST_F(CommandFiles, AnExistingFileIsReplacedOnlyWithForceAndAKilledRunsPartIsRemoved) {
    for (const auto& [command, arguments] : commandsWriting(path(QStringLiteral("out")))) {
        SCOPED_TRACE(command);
        // Written anew for each command, because the forced run of the command before has replaced
        // it.
        writeFileBytes(path(QStringLiteral("out")), "kept");
        const ToolRun refused = merivo(arguments);
        EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--force"))) << refused.err.toStdString();
        EXPECT_EQ(fileBytes(path(QStringLiteral("out"))), QByteArray("kept"));

        // A run killed while writing left its hidden partial file; the next one takes it away.
        writeFileBytes(path(QStringLiteral(".out.part")), "cut off");
        const ToolRun forced = merivo(arguments + QStringList{QStringLiteral("--force")});
        EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
        EXPECT_NE(fileBytes(path(QStringLiteral("out"))), QByteArray("kept"));
        // The whole listing is compared, so a leftover partial or temporary file under any name
        // fails, not just .out.part. Hidden brings in names with a leading dot; the data folder is
        // absent because directories are not asked for.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{QStringLiteral("offer.json"), QStringLiteral("out")}));
    }
    // Through a link to a file, the file is replaced and the link stays.
    writeFileBytes(path(QStringLiteral("target.json")), "old");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target.json")), path(QStringLiteral("link.json"))));
    const ToolRun viaLink =
        merivo({QStringLiteral("export"), QStringLiteral("--store"), store, QStringLiteral("--output"),
                path(QStringLiteral("link.json")), QStringLiteral("--force")});
    EXPECT_EQ(viaLink.exitCode, 0) << viaLink.err.toStdString();
    // Renaming a finished file over the given path would turn link.json into a plain file and
    // leave target.json with its old text. This check and the next together rule that out.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.json"))).isSymLink());
    EXPECT_TRUE(fileBytes(path(QStringLiteral("target.json"))).startsWith("{"));
}

TEST_F(CommandFiles, AllOffersGoIntoAFolderOnly) {
    writeFileBytes(path(QStringLiteral("a-file")), "kept");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
    // An ordinary file, a FIFO and the store each exist but are no directory, so one message
    // covers the three. The store is refused here for being a file, not for being the store.
    for (const QString& target : {path(QStringLiteral("a-file")), path(QStringLiteral("fifo")), store}) {
        SCOPED_TRACE(target.toStdString());
        const QString before = kindOf(target);
        const ToolRun run = merivo({QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--store"), store,
                                    QStringLiteral("--output"), target});
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("not a folder"))) << run.err.toStdString();
        EXPECT_EQ(kindOf(target), before);
    }
    // A killed run's partial documents go at the next run into the same folder.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("pdfs"))));
    // Such a partial name is the document's name with a dot before it and a varying piece and
    // .part after it. The run below makes the same document, and the listing that follows allows
    // the finished PDF alone.
    writeFileBytes(path(QStringLiteral("pdfs/.ponuda_01_05.24.pdf.a1B2c3.part")), "cut off");
    const ToolRun run = merivo({QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--store"), store,
                                QStringLiteral("--output"), path(QStringLiteral("pdfs"))});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(path(QStringLiteral("pdfs"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ponuda_01_05.24.pdf")});
}

namespace {

// A file that claims `size` bytes without taking them from the disk.
void makeSparse(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << path.toStdString();
}

} // namespace

TEST_F(CommandFiles, EveryInputIsARegularFileWithinItsBoundAndItsTextsHoldNoNul) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
    makeSparse(path(QStringLiteral("sparse-2GB")), qint64{2} << 30);
    // One byte past the bound: 33554433 here and 1073741825 on the next line, so a limit that is
    // off by one shows. The qint64 operands keep the arithmetic wide; 2 shifted by 30 in a 32-bit
    // int would overflow.
    makeSparse(path(QStringLiteral("over-32MB.json")), (qint64{32} << 20) + 1);
    makeSparse(path(QStringLiteral("over-1GB.json")), (qint64{1} << 30) + 1);
    writeFileBytes(path(QStringLiteral("nul-offer.json")),
                   R"({"number":"7/2026","items":[{"description":"Pod\u0000loga"}]})");
    writeFileBytes(path(QStringLiteral("nul-settings.json")), R"({"name":"Obrt\u0000"})");
    // The first offer is in order and the second is not, so the refusal has to name 2/2026, and
    // the unchanged store at the end shows that the good offer was not imported alone.
    writeFileBytes(path(QStringLiteral("nul-archive.json")),
                   R"({"merivo_offers":[{"number":"1/2026"},{"number":"2/2026","client":"A\u0000B"}],)"
                   R"("merivo_settings":{},"merivo_prices":[]})");

    const QString offer = path(QStringLiteral("offer.json"));
    const auto pdfOffer = [&](const QString& input) {
        return QStringList{QStringLiteral("pdf"), QStringLiteral("--offer"), input, QStringLiteral("--output"),
                           path(QStringLiteral("out.pdf"))};
    };
    // The offer passed along is the valid one, so the settings file is the one thing left for the
    // tool to refuse.
    const auto pdfSettings = [&](const QString& input) {
        return pdfOffer(offer) + QStringList{QStringLiteral("--settings"), input};
    };
    const auto import = [&](const QString& input) {
        return QStringList{QStringLiteral("import"), input, QStringLiteral("--store"), store};
    };
    const auto restore = [&](const QString& input) {
        return QStringList{QStringLiteral("restore"), input, QStringLiteral("--store"), store};
    };
    // The bound depends on the command: 32 MB for an offer, 1024 MB for import and restore, so the
    // sparse 2 GB file exceeds both. A FIFO without a writer would block a plain open, and
    // /dev/zero never reports an end, so both must be turned away by what they are and not by
    // reading them.
    const struct {
        const char* what;
        QStringList arguments;
        const char* mentions;
    } cases[] = {
        {"pdf --offer FIFO", pdfOffer(path(QStringLiteral("fifo"))), "not a regular file"},
        {"pdf --offer /dev/zero", pdfOffer(QStringLiteral("/dev/zero")), "not a regular file"},
        {"pdf --offer folder", pdfOffer(folder.path()), "not a regular file"},
        {"pdf --offer sparse 2 GB", pdfOffer(path(QStringLiteral("sparse-2GB"))), "larger than 32 MB"},
        {"pdf --offer over 32 MB", pdfOffer(path(QStringLiteral("over-32MB.json"))), "larger than 32 MB"},
        {"pdf --offer NUL", pdfOffer(path(QStringLiteral("nul-offer.json"))), "items[0].description holds a NUL"},
        {"pdf --settings FIFO", pdfSettings(path(QStringLiteral("fifo"))), "not a regular file"},
        {"pdf --settings /dev/zero", pdfSettings(QStringLiteral("/dev/zero")), "not a regular file"},
        {"pdf --settings NUL", pdfSettings(path(QStringLiteral("nul-settings.json"))), "name holds a NUL"},
        {"import FIFO", import(path(QStringLiteral("fifo"))), "not a regular file"},
        {"import /dev/zero", import(QStringLiteral("/dev/zero")), "not a regular file"},
        {"import sparse 2 GB", import(path(QStringLiteral("sparse-2GB"))), "larger than 1024 MB"},
        {"import over 1 GB", import(path(QStringLiteral("over-1GB.json"))), "larger than 1024 MB"},
        {"import NUL", import(path(QStringLiteral("nul-archive.json"))), "offer 2/2026: the field client holds a NUL"},
        {"restore FIFO", restore(path(QStringLiteral("fifo"))), "not a regular file"},
        {"restore /dev/zero", restore(QStringLiteral("/dev/zero")), "not a regular file"},
        {"restore sparse 2 GB", restore(path(QStringLiteral("sparse-2GB"))), "larger than 1024 MB"},
    };
    const QByteArray storeBefore = fileBytes(store);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = merivo(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.mentions))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.pdf"))));
    }
    EXPECT_EQ(fileBytes(store), storeBefore);
    // import and restore have to refuse the input before they make a merivo-before-* copy of the
    // store. A missing backups folder gives an empty list too, so the check holds whether or not
    // the folder was ever made.
    EXPECT_TRUE(QDir(QFileInfo(store).absolutePath() + QStringLiteral("/backups"))
                    .entryList({QStringLiteral("merivo-before-*")}, QDir::Files)
                    .isEmpty());
}

// A text stored with a NUL character before it was refused still reads: the archive exports.
TEST_F(CommandFiles, RowsStoredWithANulStillRead) {
    const QString old = path(QStringLiteral("old/merivo.sqlite"));
    Offer offer;
    offer.number = QStringLiteral("3/2025");
    offer.client = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B");
    platform::StoreChanges changes;
    changes.offers.append(offerRow(QStringLiteral("id-0"), 0, 0, offer));
    // Writes through the store class directly, which passes by the check the tool makes on its
    // input files. The temporary store object is gone at the end of the statement, before the tool
    // opens the same file.
    ASSERT_TRUE(services::SqliteStateStore(old).apply(changes).ok());
    const ToolRun run = merivo({QStringLiteral("export"), QStringLiteral("--store"), old, QStringLiteral("--output"),
                                path(QStringLiteral("old.json"))});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The exported text has to carry the NUL as the six-character JSON escape between A and B, so
    // the value is neither cut off at the NUL nor written as a raw zero byte.
    EXPECT_TRUE(fileBytes(path(QStringLiteral("old.json"))).contains(R"("client":"A\u0000B")"));
}

namespace {

// A file system of 2 MB of its own, mounted for the test and taken away after it.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder)
        : m_folder(folder) {
        QDir().mkpath(folder);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=2m"), QStringLiteral("tmpfs"), folder});
        // A mount program that cannot be started fails at waitForFinished, so its exit status and
        // code are looked at just when it really ended. Any failure leaves m_mounted false, and
        // the destructor then unmounts nothing.
        m_mounted = mount.waitForFinished(20000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        m_why = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    ~SmallDisk() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }

    // Writes a file until the disk takes no more.
    void fill() const {
        QFile filler(m_folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // The flush after each block matters: write alone may succeed into QFile's buffer, and the
        // lack of room would surface later. The loop ends at the first short write or failed
        // flush.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};

} // namespace

// The store's disk is full: commands whose output goes elsewhere still work, as they only read
// the store, and every command that needs room on it says the disk is full.
TEST_F(CommandFiles, AFullDataDiskIsCalledFullAndCommandsWritingElsewhereWork) {
    const SmallDisk disk(path("disk"));
    if (!disk.mounted())
        GTEST_SKIP() << "a 2 MB tmpfs cannot be mounted here (needs root): " << disk.why().toStdString();
    const QString full = path("disk/merivo.sqlite");
    // The store's copy and the pdfs folder have to be on the disk before fill(), as there is no
    // room for them afterwards.
    ASSERT_TRUE(QFile::copy(store, full));
    ASSERT_TRUE(QDir().mkpath(path("disk/pdfs")));
    // Exported to the roomy temporary folder, this archive is the valid input for the import row
    // below, so that import fails for lack of room and not for its file.
    ASSERT_EQ(merivo({QStringLiteral("export"), QStringLiteral("--store"), store, QStringLiteral("--output"),
                      path("archive.json")})
                  .exitCode,
              0);
    disk.fill();
    const QByteArray before = fileBytes(full);

    // The rows leave out --store, which the loop appends, so the store on the full disk is what
    // they read while their output lands in the temporary folder.
    const struct {
        const char* what;
        QStringList arguments;
    } elsewhere[] = {
        {"export", {QStringLiteral("export"), QStringLiteral("--output"), path("out.json")}},
        {"backup", {QStringLiteral("backup"), QStringLiteral("--output"), path("copy.sqlite")}},
        {"pdf --all", {QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--output"), path("pdfs")}},
    };
    for (const auto& c : elsewhere) {
        SCOPED_TRACE(c.what);
        const ToolRun run = merivo(c.arguments + QStringList{QStringLiteral("--store"), full});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    EXPECT_EQ(QDir(path("pdfs")).entryList(QDir::Files), QStringList{QStringLiteral("ponuda_01_05.24.pdf")});

    const struct {
        const char* what;
        QStringList arguments;
    } onTheFullDisk[] = {
        {"export", {QStringLiteral("export"), QStringLiteral("--output"), path("disk/out.json")}},
        {"backup", {QStringLiteral("backup"), QStringLiteral("--output"), path("disk/copy.sqlite")}},
        {"pdf --all", {QStringLiteral("pdf"), QStringLiteral("--all"), QStringLiteral("--output"), path("disk/pdfs")}},
        {"import", {QStringLiteral("import"), path("archive.json")}},
    };
    for (const auto& c : onTheFullDisk) {
        SCOPED_TRACE(c.what);
        const ToolRun run = merivo(c.arguments + QStringList{QStringLiteral("--store"), full});
        // 1 and not 2: the arguments and files are acceptable, and the run fails at its work.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("full"))) << run.err.toStdString();
        // The cause has to be named. "Unknown error" and "I/O error" are general texts that would
        // hide it; SQLite, for one, words its SQLITE_IOERR as "disk I/O error".
        EXPECT_FALSE(run.err.contains(QStringLiteral("Unknown error"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("I/O error"))) << run.err.toStdString();
    }
    EXPECT_EQ(fileBytes(full), before);
    // Nothing was left behind but the import's lock, which the program holds there too.
    EXPECT_EQ(QDir(path("disk")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("merivo.lock"), QStringLiteral("merivo.sqlite")}));
    // A failed import must leave no copy of the store here, not even a hidden partial one. As
    // entryList is empty for a missing folder, it does not matter whether the folder was made.
    EXPECT_TRUE(QDir(path("disk/backups")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
