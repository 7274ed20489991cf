#include "ProgramFixture.h"

#include "app/StatusLine.h"
#include "link/Status.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"
#include "ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

using namespace dazov;

namespace {

// The file dialog answers with this path, or is cancelled when it is empty.
std::string chosenPath;
std::string lastTitle;

int ChooseFile(const char *, const char *defaultName, const char *filter, const char *title, int,
               char *pathOut)
{
    lastTitle = title;
    EXPECT_STREQ(defaultName, "VTRLpara.dat");
    EXPECT_STREQ(filter, "*.dat");
    if (chosenPath.empty())
        return VAL_NO_FILE_SELECTED;
    std::snprintf(pathOut, MAX_PATHNAME_LEN, "%s", chosenPath.c_str());
    return QFile::exists(QString::fromStdString(chosenPath)) ? VAL_EXISTING_FILE_SELECTED
                                                             : VAL_NEW_FILE_SELECTED;
}

class ParamFileTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        SetFileSelectFunction(ChooseFile);
        StartProgramOnPorts({"/dev/vantrel-no-such-port"});
        click(pHandle, "RBTFile");
    }
    void TearDown() override
    {
        SetFileSelectFunction(nullptr);
        chosenPath.clear();
        ProgramTest::TearDown();
    }

    std::string path(const char *name) const { return dir.filePath(name).toStdString(); }

    void writeFile(const char *name, const QByteArray &text) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray readFile(const char *name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static int Value(const char *control)
    {
        int value = -1;
        GetCtrlVal(pHandle, control, &value);
        return value;
    }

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
    EXPECT_EQ(statusHistory(), std::vector<std::string>{"Transmit..."});

    const QList<QByteArray> words = readFile("set.dat").simplified().split(' ');
    ASSERT_EQ(words.size(), 16);
    EXPECT_EQ(words[0], "321");
    EXPECT_EQ(words[9], "77");
    EXPECT_EQ(words[12], "5120");
    EXPECT_EQ(words[13], "9950");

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

TEST_F(ParamFileTest, BadFilesLeaveTheSetAlone)
{
    const struct
    {
        const char *name;
        const char *text; // nullptr: the file does not exist
        const char *status;
    } cases[] = {
        {"missing.dat", nullptr, "Parameter file could not be read!"},
        {"short.dat", "500 0 512", "Parameter file holds fewer than 16 values!"},
        {"words.dat", "500 0 512 0 1 1 one 1024 512 100 0 1 4200 9950 1 1024",
         "Parameter file holds a value that is no number!"},
        {"negative.dat", "500 0 512 0 1 1 -1 1024 512 100 0 1 4200 9950 1 1024",
         "Parameter file holds a value that is no number!"},
    };
    for (const auto &c : cases) {
        if (c.text)
            writeFile(c.name, c.text);
        chosenPath = path(c.name);
        power = 123;
        eBeg = 17;
        click(pHandle, "BTNGet");
        EXPECT_EQ(power, 123) << c.name;
        EXPECT_EQ(eBeg, 17) << c.name;
        EXPECT_EQ(statusText(), c.status) << c.name;
    }
}

TEST_F(ParamFileTest, CancelledDialogsChangeNothing)
{
    chosenPath.clear();
    clearStatusHistory();
    click(pHandle, "BTNSend");
    EXPECT_EQ(statusHistory(), std::vector<std::string>{"Transmit..."});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A cancelled load redisplays the variables over what was typed since.
    SetCtrlVal(pHandle, "SetPower", 42);
    click(pHandle, "BTNGet");
    EXPECT_EQ(Value("SetPower"), power);
    EXPECT_EQ(statusText(), szStatus);
}

TEST_F(ParamFileTest, UnwritableFileIsReportedAndTheOldOneStays)
{
    writeFile("keep.dat", "old contents");
    chosenPath = dir.filePath("no-such-dir/new.dat").toStdString();
    click(pHandle, "BTNSend");
    EXPECT_EQ(statusText(), "Parameter file could not be written!");

    // A directory in the way of the new file: the rename fails, nothing half-written stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.dat"));
    chosenPath = path("taken.dat");
    click(pHandle, "BTNSend");
    EXPECT_EQ(statusText(), "Parameter file could not be written!");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.dat"});
    EXPECT_EQ(readFile("keep.dat"), "old contents");
}
