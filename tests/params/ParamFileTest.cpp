/*
 * Drives the saving and loading of parameter files through the panel's Send and Get buttons, with
 * the file dialog replaced by a function that answers with chosenPath. A save writes 16 words
 * taken from the controls; a load brings them into the variables and the controls. The tests then
 * check the file, the variables, the controls and the status texts. The fixture starts the program
 * without a sensor and selects the file as the source, so a test sets chosenPath before it clicks.
 * That path and the parameter variables are globals, while the files lie in a temporary folder of
 * each test.
 */
#include "ProgramFixture.h"

#include "link/Status.h"
#include "params/Panels.h"
#include "params/ParamFile.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"
#include "params/UnsentEdits.h"
#include "ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dazov;

namespace {

// The file dialog answers with this path, or is cancelled when it is empty.
std::string chosenPath;
// Title and folder of the latest dialog, recorded by ChooseFile even when it answers as cancelled.
std::string lastTitle;
std::string lastDirectory;

// Stands in for the file dialog. The default name and the filter are checked on each call, so
// every test that opens a dialog covers them too. pathOut is written only when a path is really
// chosen.
int ChooseFile(const char *directory, const char *defaultName, const char *filter,
               const char *title, int, char *pathOut)
{
    lastTitle = title;
    lastDirectory = directory;
    EXPECT_STREQ(defaultName, "VTRLpara.dat");
    EXPECT_STREQ(filter, "*.dat");
    if (chosenPath.empty())
        return VAL_NO_FILE_SELECTED;
    // As the real dialog: a path its buffer cannot hold is no path.
    if (chosenPath.size() >= std::size_t(MAX_PATHNAME_LEN))
        return UIE_BAD_VALUE;
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", chosenPath.c_str());
    return QFile::exists(QString::fromStdString(chosenPath)) ? VAL_EXISTING_FILE_SELECTED
                                                             : VAL_NEW_FILE_SELECTED;
}

// Permission bits only, without the file type. stat follows links, so a link yields the mode of
// its target; 0 means that the file cannot be examined.
mode_t ModeOf(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Tells whether a save kept the file or put a new one in its place: writing in place keeps the
// inode number, replacing changes it. 0 means that the file cannot be examined.
ino_t InodeOf(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

mode_t NewFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Root may write into any folder, an ordinary user not into one closed to them: for as long
// as this lives, files are written as such a user (nobody, when the tests run as root).
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        // The group goes first: once the effective user is no longer root, the process may not
        // change its group. The destructor goes the other way round and becomes root again before
        // it restores the group.
        EXPECT_EQ(setegid(NOBODY), 0);
        EXPECT_EQ(seteuid(NOBODY), 0);
        switched = true;
    }
    ~AsOrdinaryUser()
    {
        if (!switched)
            return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
    // A copy would switch back to root when it is destroyed, while the first object is still in
    // use.
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    static constexpr int NOBODY = 65534;
    // Stays false when the tests do not run as root, and the destructor then has nothing to undo.
    bool switched = false;
};

// The start-up on a port that does not exist leaves this text in szStatus, and shows it with
// the port, the cause and the remedy.
constexpr const char *START_TEXT = "Cannot open port";
constexpr const char *START_LINE = "Cannot open port: /dev/vantrel-no-such-port is not there - "
                                   "plug in the adapter or choose another port";

class ParamFileTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        // The replacement must be in place before a click can open a dialog. The remembered folder
        // is emptied because it is a global that outlives a test.
        SetFileSelectFunction(ChooseFile);
        file_folder[0] = '\0';
        StartProgramOnPorts({"/dev/vantrel-no-such-port"});
        ASSERT_EQ(statusText(), START_LINE);
        // Makes Get and Send work on a file instead of the sensor's memory; without it the clicks
        // in the tests would open no dialog.
        click(pHandle, "RBTFile");
    }
    void TearDown() override
    {
        SetFileSelectFunction(nullptr);
        chosenPath.clear();
        ProgramTest::TearDown();
    }

    std::string path(const char *name) const { return dir.filePath(name).toStdString(); }

    // The file is flushed and closed when the function returns, so the program sees the whole
    // text. A failed ASSERT here leaves only this function, not the calling test.
    void writeFile(const char *name, const QByteArray &text) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A file that cannot be opened reads as empty, so a comparison with expected contents fails
    // instead of stopping the test.
    QByteArray readFile(const char *name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The first word of a saved set.
    QByteArray savedPower(const char *name) const
    {
        // simplified() turns each run of spaces and line ends into a single space, so the count of
        // 16 does not depend on how the file is laid out.
        const QList<QByteArray> words = readFile(name).simplified().split(' ');
        return words.size() == 16 ? words[0] : QByteArray("not a saved set");
    }

    void saveAs(const char *name)
    {
        chosenPath = path(name);
        click(pHandle, "BTNSend");
    }

    static int Value(ControlName control)
    {
        // -1 is none of the expected values, so a control that delivers nothing is noticed.
        int value = -1;
        GetCtrlVal(pHandle, control, &value);
        return value;
    }

    // Deleted with its contents when the test object is destroyed, which needs the folders in it
    // to be writable by then.
    QTemporaryDir dir;
};

} // namespace

TEST_F(ParamFileTest, SaveThenLoadGivesTheSameSet)
{
    chosenPath = path("set.dat");
    SetCtrlVal(pHandle, "SetPower", 321);
    SetCtrlVal(pHandle, "NEDITTolerance", 77);
    SetCtrlVal(pPopup, "SetSlope", 40.0);
    clearStatusHistory();
    click(pHandle, "BTNSend");
    EXPECT_EQ(lastTitle, "VANTREL-Series Parameter File");
    // A successful save adds no text of its own: only the progress text appears.
    EXPECT_EQ(statusHistory(), std::vector<std::string>{"Transmit..."});

    const QList<QByteArray> words = readFile("set.dat").simplified().split(' ');
    ASSERT_EQ(words.size(), 16);
    EXPECT_EQ(words[0], "321");
    EXPECT_EQ(words[9], "77");
    // The file holds the words, not the shown values: a slope of 40.0 is 40 * 128 = 5120, and the
    // untouched intercept of -50 is 10000 - 50 = 9950.
    EXPECT_EQ(words[12], "5120");
    EXPECT_EQ(words[13], "9950");
    EXPECT_EQ(ModeOf(path("set.dat")), NewFileMode());

    // Both the controls and the variable are changed, so that the values found after the load can
    // only come from the file.
    SetCtrlVal(pHandle, "SetPower", 999);
    SetCtrlVal(pHandle, "NEDITTolerance", 1);
    power = 999;
    click(pHandle, "BTNGet");
    EXPECT_EQ(lastTitle, "VANTREL-Parameter-File");
    EXPECT_EQ(power, 321);
    EXPECT_EQ(Value("SetPower"), 321);
    EXPECT_EQ(Value("NEDITTolerance"), 77);
    EXPECT_EQ(slope, 5120);
}

TEST_F(ParamFileTest, ValuesAreLowSixteenBitsThenLimited)
{
    // 65536 has its low sixteen bits at zero, so power becomes 0, which is within its limits. The
    // tolerance of 600 is above its limit and falls back to 128.
    writeFile("wide.dat", "65536 0 512 0 1 1 1 1024 512 600 0 1 4200 9950 1 1024\n");
    chosenPath = path("wide.dat");
    click(pHandle, "BTNGet");
    EXPECT_EQ(power, 0);
    EXPECT_EQ(tTol, 128);
    // One value per line reads the same.
    writeFile("lines.dat",
              "70000\n0\n512\n0\n1\n1\n1\n1024\n512\n100\n0\n1\n4200\n9950\n1\n1024\n");
    chosenPath = path("lines.dat");
    click(pHandle, "BTNGet");
    EXPECT_EQ(power, 500); // 70000 is 4464, above the limit
    EXPECT_EQ(tTol, 100);
}

TEST_F(ParamFileTest, LongValuesAreReadWhole)
{
    // The first value has 38 digits. A reader with a short fixed buffer would split it and shift
    // all later words by one place; the checks spread over the set would show that.
    writeFile("long.dat", QByteArray(35, '0') + "321 1 600 2 0 3 7 1000 400 99 0 2 4100 9900 5 "
                                                "900\n");
    chosenPath = path("long.dat");
    click(pHandle, "BTNGet");
    EXPECT_EQ(power, 321);
    EXPECT_EQ(rs232Mode, 1);
    EXPECT_EQ(vThd, 600);
    EXPECT_EQ(eBeg, 7);
    EXPECT_EQ(eEnd, 1000);
    EXPECT_EQ(tTol, 99);
    EXPECT_EQ(slope, 4100);
    EXPECT_EQ(intersect, 9900);
    EXPECT_EQ(pixE, 900);
    EXPECT_EQ(statusText(), "Loaded long.dat - not yet sent");
}

TEST_F(ParamFileTest, BadFilesLeaveTheSetAlone)
{
    using namespace std::string_literals;
    // The literal is split because "\000" would be read as one octal escape instead of a zero byte
    // followed by two digits. The suffix keeps the zero byte in the string. A reader that stops
    // there would take the value as 5.
    const std::string nulInside = "5\0"s
                                  "00 0 512 0 1 1 1 1024 512 100 0 1 4200 9950 1 1024";
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dat"));
    // The link leads to something that is not a regular file. Reading it would give no bytes at
    // all, yet the expected text is the one for an unreadable file, not the one for too few
    // values.
    ASSERT_EQ(symlink("/dev/null", path("device.dat").c_str()), 0);
    const struct
    {
        const char *name;
        std::optional<QByteArray> text; // none: the file does not exist or is set up above
        const char *status;
    } cases[] = {
        {"missing.dat", std::nullopt, "Parameter file could not be read!"},
        {"folder.dat", std::nullopt, "Parameter file could not be read!"},
        {"device.dat", std::nullopt, "Parameter file could not be read!"},
        {"short.dat", "500 0 512", "Parameter file holds fewer than 16 values!"},
        {"words.dat", "500 0 512 0 1 1 one 1024 512 100 0 1 4200 9950 1 1024",
         "Parameter file holds a value that is no number!"},
        {"negative.dat", "500 0 512 0 1 1 -1 1024 512 100 0 1 4200 9950 1 1024",
         "Parameter file holds a value that is no number!"},
        {"nul.dat", QByteArray::fromStdString(nulInside),
         "Parameter file holds a value that is no number!"},
        {"huge.dat", "500 0 512 0 1 1 99999999999999999999999 1024 512 100 0 1 4200 9950 1 1024",
         "Parameter file holds a value that is no number!"},
    };
    for (const auto &c : cases) {
        if (c.text)
            writeFile(c.name, *c.text);
        chosenPath = path(c.name);
        // Both differ from the values in the files. In words.dat the 500 for power stands before
        // the bad value, so this also shows that nothing is taken over until the whole set has
        // been read.
        power = 123;
        eBeg = 17;
        click(pHandle, "BTNGet");
        EXPECT_EQ(power, 123) << c.name;
        EXPECT_EQ(eBeg, 17) << c.name;
        // Negative and huge values are refused as no numbers. They are not wrapped to sixteen
        // bits, as 70000 is in a file that loads.
        EXPECT_EQ(statusText(), c.status) << c.name;
    }
}

TEST_F(ParamFileTest, APipeIsRefusedWithoutWaitingForAWriter)
{
    const std::string pipe = path("pipe.dat");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A load that blocks on the pipe is freed by a writer after a while, so that the fault
    // fails the test instead of hanging it.
    std::mutex mutex;
    std::condition_variable loaded;
    bool done = false;
    bool rescued = false;
    std::thread rescuer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate makes the wait immune to false wake-ups and to a notification sent before
        // the wait begins. It returns false only if the load is still not done after three
        // seconds.
        if (loaded.wait_for(lock, std::chrono::seconds(3), [&] { return done; }))
            return;
        // Opening a pipe for writing without blocking succeeds only if someone has it open for
        // reading. So rescued becomes true just when the load is stuck on the pipe, and opening it
        // lets the load go on.
        const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        rescued = fd >= 0;
        if (fd >= 0)
            close(fd);
    });
    chosenPath = pipe;
    power = 123;
    click(pHandle, "BTNGet");
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    loaded.notify_one();
    // Only after the join may rescued be read without the mutex, as the thread has then ended.
    rescuer.join();
    EXPECT_FALSE(rescued);
    EXPECT_EQ(power, 123);
    EXPECT_EQ(statusText(), "Parameter file could not be read!");
}

// A failure text is not put back by the next good load: the history then holds the single text
// about the loaded file. Failed loads and failed saves are both tried.
TEST_F(ParamFileTest, ALoadThatWorksShowsNoEarlierFailure)
{
    writeFile("good.dat", "321 0 512 0 1 1 1 1024 512 100 0 1 4200 9950 1 1024\n");
    const struct
    {
        const char *failure;
        ControlName button;
        const char *name;
    } failures[] = {
        {"Parameter file could not be read!", "BTNGet", "missing.dat"},
        {"Parameter file could not be written!", "BTNSend", "no-such-dir/new.dat"},
    };
    for (const auto &f : failures) {
        chosenPath = path(f.name);
        click(pHandle, f.button);
        ASSERT_EQ(statusText(), f.failure);
        // Two failures in a row still remember the text from before the first.
        click(pHandle, f.button);
        chosenPath = path("good.dat");
        // Any value but 321 would do, so that the check after the load proves that the file was
        // read.
        power = 1;
        clearStatusHistory();
        click(pHandle, "BTNGet");
        EXPECT_EQ(power, 321) << f.failure;
        EXPECT_EQ(statusHistory(), std::vector<std::string>{"Loaded good.dat - not yet sent"})
            << f.failure;
    }
}

TEST_F(ParamFileTest, LoadedValuesAreMarkedAsNotYetSent)
{
    // Saving the panels first gives a set equal to what they show. Adding 1 to two of its words
    // then makes exactly two controls differ, and only those may be marked.
    saveAs("panel.dat");
    QList<QByteArray> words = readFile("panel.dat").simplified().split(' ');
    ASSERT_EQ(words.size(), 16);
    words[0] = QByteArray::number(Value("SetPower") + 1);
    words[9] = QByteArray::number(Value("NEDITTolerance") + 1);
    writeFile("edited.dat", words.join(' '));
    chosenPath = path("edited.dat");
    clearStatusHistory();
    click(pHandle, "BTNGet");
    EXPECT_EQ(statusHistory(), std::vector<std::string>{"Loaded edited.dat - not yet sent"});
    const auto marked = [](ControlName name) {
        int value = -1;
        GetCtrlAttribute(pHandle, name, ATTR_MARKED, &value);
        return value;
    };
    EXPECT_EQ(marked("SetPower"), 1);
    EXPECT_EQ(marked("NEDITTolerance"), 1);
    EXPECT_EQ(marked("NUMVideoThreshold"), 0);
    EXPECT_EQ(marked("SetEMode"), 0);
    EXPECT_TRUE(ParametersUnsent());

    // A Get from the sensor that brings nothing leaves the loaded values unsent.
    click(pHandle, "RBTRam");
    click(pHandle, "BTNGet");
    // No sensor answers, because the program was started on a port that does not exist. The failed
    // Get must not clear the marks.
    EXPECT_NE(statusText(), "Parameter-frame received! - Line Ok!");
    EXPECT_EQ(Value("SetPower"), words[0].toInt());
    EXPECT_EQ(marked("SetPower"), 1);
    EXPECT_TRUE(ParametersUnsent());

    // The panels' own set, loaded again, is nothing new.
    click(pHandle, "RBTFile");
    // The marks follow a comparison of values, not the mere fact of a load: a set equal to the
    // earlier one clears them.
    chosenPath = path("panel.dat");
    click(pHandle, "BTNGet");
    EXPECT_EQ(marked("SetPower"), 0);
    EXPECT_FALSE(ParametersUnsent());
}

TEST_F(ParamFileTest, ALongNameIsShortenedToFitTheStatusLine)
{
    const QByteArray set = "321 0 512 0 1 1 1 1024 512 100 0 1 4200 9950 1 1024\n";
    // Letters of two and three bytes: 70 umlauts take 140 bytes and 40 euro signs 120. The "x"
    // before the euro signs moves the letter borders by one byte, so a cut at a fixed byte
    // position cannot fit all the names.
    std::string umlauts, euros;
    for (int i = 0; i < 70; ++i)
        umlauts += "ä";
    for (int i = 0; i < 40; ++i)
        euros += "€";
    const std::string names[] = {std::string(120, 'a') + "-end.dat", umlauts + ".dat",
                                 "x" + euros + ".dat"};
    const std::string after = " - not yet sent";
    for (const std::string &name : names) {
        writeFile(name.c_str(), set);
        chosenPath = path(name.c_str());
        click(pHandle, "BTNGet");
        const std::string shown = statusText();
        EXPECT_LE(shown.size(), std::size_t(STATUS_LEN)) << shown;
        // A letter cut in half is invalid UTF-8. Decoding replaces it with another character, so
        // the text no longer comes back unchanged.
        EXPECT_EQ(QString::fromUtf8(shown.c_str()).toStdString(), shown) << "cut inside a letter";
        // Searching backwards from position 0 can only match at the start. Ten bytes end on a
        // letter border in all three names: five umlauts, or "x" and three euro signs.
        EXPECT_EQ(shown.rfind("Loaded " + name.substr(0, 10), 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - after.size()), after) << shown;
        EXPECT_NE(shown.find("..."), std::string::npos) << shown;
        // The name is shortened in the middle, so its extension and the remark after it stay
        // readable.
        EXPECT_NE(shown.find(".dat" + after), std::string::npos) << shown;
    }
}

TEST_F(ParamFileTest, CancelledDialogsChangeNothing)
{
    chosenPath.clear();
    clearStatusHistory();
    click(pHandle, "BTNSend");
    EXPECT_EQ(statusHistory(), std::vector<std::string>{"Transmit..."});
    // A cancelled save must not even create an empty file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A cancelled load redisplays the variables over what was typed since, and shows the
    // text held before, not the Send's progress text.
    power = 321;
    // 42 is only typed and never reaches the variable, which stays at 321. That is how the
    // redisplay can be told from a control left alone.
    SetCtrlVal(pHandle, "SetPower", 42);
    click(pHandle, "BTNGet");
    EXPECT_EQ(Value("SetPower"), 321);
    EXPECT_EQ(statusHistory(), (std::vector<std::string>{"Transmit...", START_TEXT}));
}

TEST_F(ParamFileTest, DialogsOpenInTheFolderLastUsed)
{
    // The environment belongs to the whole process, so the old value is put back at the end for
    // the tests that follow.
    const QByteArray oldHome = qgetenv("HOME");
    ASSERT_TRUE(QDir(dir.path()).mkpath("home"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("sets"));
    qputenv("HOME", path("home").c_str());

    click(pHandle, "BTNGet"); // cancelled
    // With no folder remembered yet, the dialog opens in the home folder.
    EXPECT_EQ(lastDirectory, path("home"));
    chosenPath = path("sets/a.dat");
    click(pHandle, "BTNSend");
    chosenPath.clear();
    click(pHandle, "BTNGet");
    EXPECT_EQ(lastDirectory, path("sets"));
    click(pHandle, "BTNSend"); // a cancelled dialog keeps the folder
    EXPECT_EQ(lastDirectory, path("sets"));
    // There is no such file, as the one saved before lies in sets. The load fails, but the folder
    // is remembered all the same, since the dialog gave a path.
    chosenPath = path("a.dat");
    click(pHandle, "BTNGet");
    chosenPath.clear();
    click(pHandle, "BTNSend");
    EXPECT_EQ(lastDirectory, dir.path().toStdString());

    qputenv("HOME", oldHome);
}

TEST_F(ParamFileTest, SavingThroughALinkWritesItsTargetAndKeepsPermissions)
{
    writeFile("private.dat", "old set");
    ASSERT_EQ(chmod(path("private.dat").c_str(), 0600), 0);
    // A relative target counts from the folder of the link, not from the working directory.
    // chain.dat adds a second step, and dangling.dat points to a file that the save has to create.
    ASSERT_EQ(symlink("private.dat", path("relative.dat").c_str()), 0);
    ASSERT_EQ(symlink(path("relative.dat").c_str(), path("chain.dat").c_str()), 0);
    ASSERT_EQ(symlink("later.dat", path("dangling.dat").c_str()), 0);
    const struct
    {
        const char *chosen;
        const char *written;
        mode_t mode;
    } cases[] = {
        {"private.dat", "private.dat", 0600},
        {"relative.dat", "private.dat", 0600},
        {"chain.dat", "private.dat", 0600},
        {"dangling.dat", "later.dat", NewFileMode()},
    };
    int setPower = 300;
    for (const auto &c : cases) {
        // A new number for each case, so that a word left by the previous save to the same target
        // cannot pass as this one's.
        SetCtrlVal(pHandle, "SetPower", ++setPower);
        saveAs(c.chosen);
        EXPECT_EQ(savedPower(c.written), QByteArray::number(setPower)) << c.chosen;
        EXPECT_EQ(ModeOf(path(c.written)), c.mode) << c.chosen;
    }
    // A save that replaced the chosen name itself would turn the link into a plain file.
    for (const char *link : {"relative.dat", "chain.dat", "dangling.dat"})
        EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink()) << link;
    // Nothing half-written is left beside them.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        (QStringList{"chain.dat", "dangling.dat", "later.dat", "private.dat", "relative.dat"}));
}

// Tests may run as root, whom the permission check lets write anything: a file without any
// write permission bit counts as write-protected for every user.
TEST_F(ParamFileTest, UnwritableFileIsReportedAndTheOldOneStays)
{
    writeFile("protected.dat", "old contents");
    ASSERT_EQ(chmod(path("protected.dat").c_str(), 0444), 0);
    ASSERT_EQ(symlink("protected.dat", path("to-protected.dat").c_str()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.dat"));
    ASSERT_EQ(mkfifo(path("pipe.dat").c_str(), 0600), 0);
    // Write-protected directly and through a link, a folder, a pipe and a missing folder. Opening
    // a pipe for writing would normally wait for a reader, so this case also shows that the save
    // does not hang.
    const char *targets[] = {"protected.dat", "to-protected.dat", "taken.dat", "pipe.dat",
                             "no-such-dir/new.dat"};
    for (const char *target : targets) {
        clearStatusHistory();
        saveAs(target);
        EXPECT_EQ(statusHistory(),
                  (std::vector<std::string>{"Transmit...", "Parameter file could not be written!"}))
            << target;
    }
    EXPECT_EQ(readFile("protected.dat"), "old contents");
    EXPECT_EQ(ModeOf(path("protected.dat")), 0444u);
    EXPECT_TRUE(QFileInfo(dir.filePath("to-protected.dat")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.dat")).isDir());
    struct stat pipeInfo;
    // lstat examines the name itself. The pipe must still be there and not have been replaced by a
    // regular file.
    ASSERT_EQ(lstat(path("pipe.dat").c_str(), &pipeInfo), 0);
    EXPECT_TRUE(S_ISFIFO(pipeInfo.st_mode));
    // Nothing half-written is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"pipe.dat", "protected.dat", "taken.dat", "to-protected.dat"}));
}

// A parameter file is about a hundred bytes: a big one is refused before it is read.
TEST_F(ParamFileTest, AFileOverSixtyFourKibibytesIsRefused)
{
    const QByteArray set = "321 0 512 0 1 1 1 1024 512 100 0 1 4200 9950 1 1024\n";
    // The limit itself is still allowed: 65536 bytes load and 65537 are refused. In the refused
    // case power keeps the 123 set before the click.
    const struct
    {
        const char *name;
        qsizetype size;
        int power;
        const char *status;
    } cases[] = {
        {"at-the-limit.dat", 64 * 1024, 321, "Loaded at-the-limit.dat - not yet sent"},
        {"over-the-limit.dat", 64 * 1024 + 1, 123, "Parameter file could not be read!"},
    };
    for (const auto &c : cases) {
        // White space first: the set itself is all the reader needs.
        writeFile(c.name, QByteArray(c.size - set.size(), ' ') + set);
        chosenPath = path(c.name);
        power = 123;
        click(pHandle, "BTNGet");
        EXPECT_EQ(power, c.power) << c.name;
        EXPECT_EQ(statusText(), c.status) << c.name;
    }
}

TEST_F(ParamFileTest, LongPathsAreSavedWholeOrTheSaveIsReportedAsFailed)
{
    // Folders of 250-byte names down to this depth below the test's folder.
    const auto deepFolder = [this](int depth) {
        // Each level adds 251 bytes, the separator included. Sixteen levels make 4016 bytes plus
        // the test's folder, so the folder can still be created while a 250-byte file name below
        // it goes past the limit of 4096.
        QString folder = dir.path();
        for (int i = 0; i < depth; ++i)
            folder += QLatin1Char('/') + QString(250, QLatin1Char(char('a' + i)));
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder.toStdString();
    };
    // With fifteen levels the whole path is 3765 + 251 = 4016 bytes plus the test's folder, just
    // below that limit.
    const std::string name250 = std::string(246, 'n') + ".dat";
    // The longest name has 251 + 4 = 255 bytes, the most a usual file system takes. A temporary
    // file beside it cannot be named by adding to this name.
    const struct
    {
        const char *name;
        std::string path;
        bool saved;
    } cases[] = {
        {"300 bytes", deepFolder(1) + "/" + std::string(40, 'n') + ".dat", true},
        {"a name as long as a name may be", deepFolder(1) + "/" + std::string(251, 'n') + ".dat",
         true},
        {"just under the system's limit", deepFolder(15) + "/" + name250, true},
        {"beyond the system's limit", deepFolder(16) + "/" + name250, false},
    };
    int setPower = 300;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetCtrlVal(pHandle, "SetPower", ++setPower);
        chosenPath = c.path;
        clearStatusHistory();
        click(pHandle, "BTNSend");
        if (c.saved) {
            EXPECT_EQ(statusHistory(), std::vector<std::string>{"Transmit..."});
            // Reset first, so that the number just saved can only come back through the file. This
            // proves that the path was not cut short on either way.
            power = 1;
            click(pHandle, "BTNGet");
            EXPECT_EQ(power, setPower);
            EXPECT_TRUE(QString::fromStdString(statusText()).startsWith("Loaded "));
        } else {
            EXPECT_EQ(statusHistory(), (std::vector<std::string>{
                                           "Transmit...", "Parameter file could not be written!"}));
            power = 1;
            click(pHandle, "BTNGet");
            // A path cut short could have led to some other file. Neither the save nor the load
            // may do that, so power keeps its 1.
            EXPECT_EQ(power, 1);
            EXPECT_EQ(statusText(), "Parameter file could not be read!");
        }
    }
}

TEST_F(ParamFileTest, InAFolderClosedToTheUserAWritableFileIsWrittenInPlace)
{
    // A temporary folder is open to its owner only. Without this the ordinary user could not even
    // reach the folders inside it.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("closed"));
    writeFile("closed/shared.dat", "old set");
    ASSERT_EQ(chmod(path("closed/shared.dat").c_str(), 0666), 0);
    ASSERT_EQ(symlink("shared.dat", path("closed/link.dat").c_str()), 0);
    // In a folder open to the user the file is replaced: a second name keeps the old set.
    ASSERT_TRUE(QDir(dir.path()).mkdir("open"));
    writeFile("open/set.dat", "old set");
    ASSERT_EQ(chmod(path("open/set.dat").c_str(), 0666), 0);
    // The second name also keeps the old inode in use after a replacement, so the new file cannot
    // be given the same number by chance and the comparison below holds.
    ASSERT_EQ(link(path("open/set.dat").c_str(), path("open/second-name.dat").c_str()), 0);
    ASSERT_EQ(chmod(path("open").c_str(), 0777), 0);
    // Comes last, since the files inside had to be created first. Mode 0555 closes the folder to
    // its owner as well, so the test also works when it does not run as root.
    ASSERT_EQ(chmod(path("closed").c_str(), 0555), 0);
    const ino_t sharedFile = InodeOf(path("closed/shared.dat"));
    const ino_t openFile = InodeOf(path("open/set.dat"));

    const struct
    {
        const char *chosen;
        const char *written; // nullptr: nothing can be
        bool inPlace;
    } cases[] = {
        {"closed/shared.dat", "closed/shared.dat", true},
        {"closed/link.dat", "closed/shared.dat", true},
        {"closed/new.dat", nullptr, false},
        {"open/set.dat", "open/set.dat", false},
    };
    int setPower = 300;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        SetCtrlVal(pHandle, "SetPower", ++setPower);
        clearStatusHistory();
        {
            // Only the save runs as the ordinary user. The block ends before the checks, which
            // again have the rights the test started with.
            AsOrdinaryUser user;
            saveAs(c.chosen);
        }
        // A new file needs write permission in the folder, and there is no old one to write into.
        if (!c.written) {
            EXPECT_EQ(statusHistory(), (std::vector<std::string>{
                                           "Transmit...", "Parameter file could not be written!"}));
            continue;
        }
        EXPECT_EQ(statusHistory(), std::vector<std::string>{"Transmit..."});
        EXPECT_EQ(savedPower(c.written), QByteArray::number(setPower));
        // The permissions survive both ways of saving, even where the file is a new one.
        EXPECT_EQ(ModeOf(path(c.written)), 0666u);
        if (c.inPlace)
            EXPECT_EQ(InodeOf(path(c.written)), sharedFile);
        else
            EXPECT_NE(InodeOf(path(c.written)), openFile);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("closed/link.dat")).isSymLink());
    // The second name still leads to the old file, so the replacement never wrote into it.
    EXPECT_EQ(readFile("open/second-name.dat"), "old set");
    EXPECT_EQ(QDir(dir.filePath("closed"))
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"link.dat", "shared.dat"}));
    // Without write permission in it, the folder could not be emptied when the temporary folder is
    // removed at the end, unless the tests run as root.
    ASSERT_EQ(chmod(path("closed").c_str(), 0755), 0);
}
