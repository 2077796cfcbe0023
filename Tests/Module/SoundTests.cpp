/*
 * Checks how the sound settings are read and saved and when a player is called. Most tests give
 * TPlaySound a player that only records names, and a Config.ini in a temporary folder. Load()
 * remembers the name of a file that exists, Save() writes at once, and freeing the object writes
 * changes that are still unsaved to the remembered file. The last test uses the system player,
 * first without and then with a Qt application.
 */
#include "Module/uSound.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/IniFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <stdexcept>

namespace {

// Keeps the names in the order of the calls. With fail set it throws before recording anything, so
// a failed call leaves no trace in played.
struct FakePlayer : media::ISoundPlayer {
    std::vector<std::string> played;
    bool fail = false;
    void Play(const std::string& fileName) override {
        if (fail)
            throw std::runtime_error("no device");
        played.push_back(fileName);
    }
};

struct SoundTest : ::testing::Test {
    TempFolder dir;
    FakePlayer player;
    std::string Ini() const { return dir.File("Config.ini"); }
};

} // namespace

// Loading a missing file leaves FileName() empty, so the change made at the end of the block has
// no file to go to when the object is freed.
TEST_F(SoundTest, WithoutAFileTheInitialValuesStayAndNothingIsWritten) {
    {
        TPlaySound sound(player);
        sound.Load(Ini());
        EXPECT_TRUE(sound.Enabled);
        EXPECT_TRUE(sound.UsePCSpeaker);
        EXPECT_EQ(sound.FileName(), "");
        EXPECT_EQ(sound.HintSoundFile(), "");
        EXPECT_EQ(sound.DataChangingSoundFile(), "");
        sound.Enabled = false;
    }
    EXPECT_FALSE(std::filesystem::exists(Ini()));
}

TEST_F(SoundTest, OffAndBoxFlags) {
    struct Case {
        const char* lines;
        bool enabled, pcSpeaker;
        const char* saved;
    };
    // The stored values are the reverse of the members: OFF=1 means that Enabled is false, and
    // Box=1 that UsePCSpeaker is false. A missing, empty or non-numeric value counts as 0; 2 and
    // -1 count as set and are saved as 1. Key names are found whatever their case and keep the
    // spelling they have in the file.
    const Case cases[] = {
        {"", true, true, "OFF=0\r\nBox=0\r\n"},
        {"OFF=1\r\nBox=1\r\n", false, false, "OFF=1\r\nBox=1\r\n"},
        {"OFF=0\r\nBox=0\r\n", true, true, "OFF=0\r\nBox=0\r\n"},
        {"OFF=\r\nBox=x\r\n", true, true, "OFF=0\r\nBox=0\r\n"},
        {"off=2\r\nBOX=-1\r\n", false, false, "off=1\r\nBOX=1\r\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Config.ini", std::string("[Sound]\r\n") + c.lines);
        TPlaySound sound(player);
        sound.Load(Ini());
        EXPECT_EQ(sound.FileName(), Ini());
        EXPECT_EQ(sound.Enabled, c.enabled) << c.lines;
        EXPECT_EQ(sound.UsePCSpeaker, c.pcSpeaker) << c.lines;
        sound.Save(Ini());
        const std::string text = ReadFileBytes(Ini());
        // Only the front is compared, because the keys of the sound files follow after Box.
        EXPECT_TRUE(text.starts_with(std::string("[Sound]\r\n") + c.saved)) << text;
    }
}

TEST_F(SoundTest, TheEightFilesLoadAndSaveInTheirOrder) {
    TPlaySound sound(player);
    sound.SetHintSoundFile("/s/hint.wav");
    sound.SetErrorSoundFile("/s/error.wav");
    sound.SetWarningSoundFile("/s/warning.wav");
    sound.SetOrderSucceedSoundFile("/s/声音 ok.wav");
    sound.SetOrderUnSucceedSoundFile("/s/order-failed.wav");
    sound.SetRemoveSucceedSoundFile("/s/cancel-ok.mid");
    sound.SetRemoveUnSucceedSoundFile("");
    sound.SetDataChangingSoundFile("/s/data.wav");
    sound.Enabled = false;
    sound.Save(Ini());
    // The whole file is compared, so the order of the keys, the empty value of a cleared name and
    // the code-page bytes of the Chinese name all belong to the format. OFF is 1 because Enabled
    // is false.
    EXPECT_EQ(ReadFileBytes(Ini()),
              text::ToCodePage("[Sound]\r\nOFF=1\r\nBox=0\r\n"
                               "HintSoundFile=/s/hint.wav\r\n"
                               "ErrorSoundFile=/s/error.wav\r\n"
                               "WarningSoundFile=/s/warning.wav\r\n"
                               "OrderSucceedSoundFile=/s/声音 ok.wav\r\n"
                               "OrderUnSucceedSoundFile=/s/order-failed.wav\r\n"
                               "RemoveSucceedSoundFile=/s/cancel-ok.mid\r\n"
                               "RemoveUnSucceedSoundFile=\r\n"
                               "DataChangingSoundFile=/s/data.wav\r\n"));
    TPlaySound again(player);
    again.Load(Ini());
    EXPECT_FALSE(again.Enabled);
    EXPECT_TRUE(again.UsePCSpeaker);
    EXPECT_EQ(again.HintSoundFile(), "/s/hint.wav");
    EXPECT_EQ(again.ErrorSoundFile(), "/s/error.wav");
    EXPECT_EQ(again.WarningSoundFile(), "/s/warning.wav");
    EXPECT_EQ(again.OrderSucceedSoundFile(), "/s/声音 ok.wav");
    EXPECT_EQ(again.OrderUnSucceedSoundFile(), "/s/order-failed.wav");
    EXPECT_EQ(again.RemoveSucceedSoundFile(), "/s/cancel-ok.mid");
    EXPECT_EQ(again.RemoveUnSucceedSoundFile(), "");
    EXPECT_EQ(again.DataChangingSoundFile(), "/s/data.wav");
}

TEST_F(SoundTest, FreeingSavesToTheRememberedFileUnlessReadAgain) {
    const std::string before =
        "[Config]\r\nAutoQuery=1\r\n[Sound]\r\nOFF=0\r\nHintSoundFile=a.wav\r\n";
    dir.Write("Config.ini", before);
    {
        TPlaySound sound(player);
        sound.Load(Ini());
    }
    EXPECT_EQ(ReadFileBytes(Ini()), before) << "nothing changed, nothing written";
    {
        TPlaySound sound(player);
        sound.Load(Ini());
        sound.Enabled = false;
        sound.SetHintSoundFile("b.wav"); // edited, then the edit is cancelled: read again
        // Loading again replaces the edited values and leaves nothing to be saved on freeing, so a
        // caller cancels an edit with a second Load().
        sound.Load(Ini());
        EXPECT_TRUE(sound.Enabled);
        EXPECT_EQ(sound.HintSoundFile(), "a.wav");
    }
    EXPECT_EQ(ReadFileBytes(Ini()), before) << "a cancelled edit is not saved by freeing";
    {
        TPlaySound sound(player);
        sound.Load(Ini());
        // This time no Load() or Save() follows, so the end of the block writes both changes.
        sound.SetHintSoundFile("c.wav");
        sound.UsePCSpeaker = false;
    }
    vcl::TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString("Sound", "HintSoundFile", ""), "c.wav");
    EXPECT_EQ(ini.ReadString("Sound", "Box", ""), "1");
    // The default "<absent>" tells an empty value from a missing key. The file had no such key
    // before; the save has added it, and the Config section has stayed.
    EXPECT_EQ(ini.ReadString("Sound", "ErrorSoundFile", "<absent>"), "");
    EXPECT_EQ(ini.ReadString("Config", "AutoQuery", ""), "1");
    std::string saved;
    {
        TPlaySound sound(player);
        sound.Load(Ini());
        sound.SetHintSoundFile("d.wav");
        sound.Save(Ini());
        saved = ReadFileBytes(Ini());
        // Removing the file while the object still lives makes a second write visible, since that
        // would create the file again.
        std::filesystem::remove(Ini());
    }
    EXPECT_FALSE(std::filesystem::exists(Ini())) << "saved already: freeing writes nothing";
    EXPECT_NE(saved.find("HintSoundFile=d.wav"), std::string::npos) << saved;
}

TEST_F(SoundTest, PlaysOnlyFilesThatExist) {
    dir.Write("ding.wav", "RIFF");
    std::filesystem::create_directory(dir.File("folder.wav"));
    TPlaySound sound(player);
    // Four names lead to one call of the player: a missing file, a folder and an empty name are
    // passed over without an error. The content does not matter here, as "RIFF" alone is no
    // complete wave file.
    sound.PlayFile(dir.File("ding.wav"));
    sound.PlayFile(dir.File("missing.wav"));
    sound.PlayFile(dir.File("folder.wav"));
    sound.PlayFile("");
    EXPECT_EQ(player.played, std::vector<std::string>{dir.File("ding.wav")});
    // An exception from the player has to end inside PlayFile(), so a missing device cannot
    // disturb the caller.
    player.fail = true;
    EXPECT_NO_THROW(sound.PlayFile(dir.File("ding.wav")));
}

TEST_F(SoundTest, SelectSoundFileAsksWithTheFilter) {
    TPlaySound sound(player);
    // This holds only while the process has no application object. The one created in the last
    // test is local and ends with it.
    EXPECT_EQ(sound.SelectSoundFile(), std::nullopt) << "without an application no dialog shows";
    sound.FileChooser = nullptr;
    EXPECT_EQ(sound.SelectSoundFile(), std::nullopt) << "no dialog, no file";
    // The stub copies both views into strings, because a view need not stay valid after the call.
    std::string filter, ext;
    sound.FileChooser = [&](std::string_view f, std::string_view e) {
        filter = f;
        ext = e;
        return std::optional<std::string>("/s/x.wav");
    };
    EXPECT_EQ(sound.SelectSoundFile(), "/s/x.wav");
    EXPECT_EQ(filter, "声音文件(*.wav)|*.wav|MID文件(*.mid)|*.mid");
    EXPECT_EQ(ext, "wav");
    sound.FileChooser = [](std::string_view, std::string_view) {
        return std::optional<std::string>();
    };
    EXPECT_EQ(sound.SelectSoundFile(), std::nullopt);
}

TEST_F(SoundTest, TheSystemPlayerIsQuietWhereItCannotPlay) {
    dir.Write("bad.wav", "not a wave file");
    EXPECT_NO_THROW(media::SystemSoundPlayer().Play(dir.File("bad.wav"))) << "no application";
    // QCoreApplication keeps a reference to argc, so the variable has to outlive app. The player
    // object is declared after app and is therefore destroyed before it.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    TPlaySound sound; // the system player
    sound.PlayFile(dir.File("bad.wav"));
    // The second call comes before any events have been handled. processEvents() then delivers
    // what is queued, so a late failure would still fall into this test.
    sound.PlayFile(dir.File("bad.wav"));
    QCoreApplication::processEvents();
}
