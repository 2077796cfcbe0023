/*
 * Checks the log writer by the bytes it leaves on disk. The fixture gives a test its own folder,
 * records are queued for files in it, and ReadFile and Lines then turn a file back into records.
 * Writing happens behind the caller, so a file may be read only after the queue has drained: a
 * test either lets a local TSysLogManager go out of scope or calls Flush. Further tests pin the
 * layout of one line and the file names that belong to the log kinds.
 */
#include "Module/uCommonFuncs.h"
#include "Module/uLogsManager.h"
#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Opened as binary so that CR LF arrives unchanged. A file that cannot be opened gives an empty
// string, which Lines turns into no lines, so a missing file shows up as a wrong line count.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Cuts at CR LF and leaves the pair out. Text after the last pair is not returned but fails the
// check: for "a\r\nb" the result is {"a"}, with start at 3 and a size of 4. The check is not
// fatal, so the caller still gets the lines found.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(bytes.substr(start, p - start));
    EXPECT_EQ(start, bytes.size()) << "the last line ends with CR LF";
    return lines;
}

class LogsManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // unique per process: other builds may run the same tests at the same time
        dir_ = fs::temp_directory_path() /
               ("jx_logs_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        // A process number can come round again, so a folder left by a run that died may bear the
        // same name; its old lines would be counted with the new ones.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Only builds the path. The file comes into being when the writer first writes to it, so a
    // test can also check that none appeared.
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

struct LineCase {
    TLogLevel Level;
    std::string Message;
    std::string Expected;
};

class LogLineTest : public testing::TestWithParam<LineCase> {};

// The second field, the target file, does not appear in the expected bytes: it says where the line
// goes and is no part of it.
TEST_P(LogLineTest, Bytes) {
    const LineCase& c = GetParam();
    EXPECT_EQ(LogLine({c.Level, "f.Log", "2024-01-31 09:30:00", c.Message}), c.Expected);
}

// The literals are split after \x01 because a hex escape swallows the hex digits that follow it.
// Joined up, the 2 of the year or the f of "failed" would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLineTest,
    testing::Values(LineCase{lgError, "failed",
                             "lgError\x01"
                             "2024-01-31 09:30:00\x01"
                             "failed\r\n"},
                    LineCase{lgInfo, "",
                             "lgInfo\x01"
                             "2024-01-31 09:30:00\x01\r\n"},
                    // the message goes out in the code page (GBK): two bytes per character
                    LineCase{lgInfo, "成交",
                             "lgInfo\x01"
                             "2024-01-31 09:30:00\x01\xB3\xC9\xBD\xBB\r\n"}));

// Kinds 0 to 10 have a name, put straight after the folder, so the folder must bring its own
// slash. A number on either side of that range gives an empty name.
TEST(LogKindTest, NamesOfTheKinds) {
    const std::vector<std::string> names = {"OrderLog", "CancelLog", "PassWordLog", "MarketLog",
                                            "LoginLog", "ReportLog", "IOMoneyLog",  "AutoBackLog",
                                            "DepotLog", "JSLog",     "JXModule"};
    for (int kind = 0; kind < 11; ++kind)
        EXPECT_EQ(GetLogKindFileName("/u/Logs/", kind), "/u/Logs/" + names[kind] + ".Log");
    EXPECT_EQ(GetLogKindFileName("/u/Logs/", 11), "");
    EXPECT_EQ(GetLogKindFileName("/u/Logs/", -1), "");
}

// Even numbers go to a.Log and odd ones to b.Log, and multiples of three are errors, so levels and
// files mix in one queue and must be sorted out again without changing the order.
TEST_F(LogsManagerTest, BurstForTwoFilesInQueueOrder) {
    {
        // The inner block matters: its end destroys the writer, which writes out what is queued,
        // before the files are read.
        TSysLogManager writer;
        for (int i = 0; i < 10; ++i) {
            const std::string file = File(i % 2 ? "b.Log" : "a.Log");
            if (i % 3 == 0)
                EXPECT_EQ(writer.LogError("record " + std::to_string(i), file), 1);
            else
                EXPECT_EQ(writer.LogInfo("record " + std::to_string(i), file), 1);
        }
    }
    const std::regex line(
        "(lgError|lgInfo)\x01(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2})\x01(.*)");
    for (const auto& [name, first] : std::map<std::string, int>{{"a.Log", 0}, {"b.Log", 1}}) {
        const std::vector<std::string> lines = Lines(ReadFile(File(name)));
        ASSERT_EQ(lines.size(), 5u) << name;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // Works back from line to record number. In b.Log first is 1, so line k = 1 is record
            // 3, an error, and line k = 2 is record 5, an info.
            const int i = first + 2 * static_cast<int>(k);
            std::smatch m;
            ASSERT_TRUE(std::regex_match(lines[k], m, line)) << lines[k];
            EXPECT_EQ(m[1], i % 3 == 0 ? "lgError" : "lgInfo");
            EXPECT_EQ(m[3], "record " + std::to_string(i));
        }
    }
}

// Tags vanish and blanks in the text go too, but <BR> turns into a blank that stays: "a<BR>b" ends
// as "a b", while "Done at 10:00" closes up.
TEST_F(LogsManagerTest, QueuedTextsLoseTheirTagsAndBlanks) {
    const std::string file = File("tags.Log");
    QueueInfoLog("<B>Done</B> at 10:00", file);
    QueueErrorLog("a<BR>b", file);
    // This manager does not end with the test, so Flush takes the place of the destructor used
    // elsewhere.
    LogManager().Flush();
    const std::vector<std::string> lines = Lines(ReadFile(file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 7), "lgInfo\x01");
    EXPECT_EQ(lines[0].substr(lines[0].rfind('\x01') + 1), "Doneat10:00");
    EXPECT_EQ(lines[1].substr(0, 8), "lgError\x01");
    EXPECT_EQ(lines[1].substr(lines[1].rfind('\x01') + 1), "a b");
}

TEST_F(LogsManagerTest, MissingFolderLosesOnlyItsOwnRecord) {
    {
        TSysLogManager writer;
        writer.LogInfo("first", File("ok.Log"));
        // The folder is not made on demand, and the failure must not stop the record queued after
        // it for ok.Log.
        writer.LogInfo("lost", File("no such folder/x.Log"));
        writer.LogInfo("", "   "); // a blank name: dropped
        writer.LogInfo("second", File("ok.Log"));
    }
    const std::vector<std::string> lines = Lines(ReadFile(File("ok.Log")));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("first"), std::string::npos);
    EXPECT_NE(lines[1].find("second"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "no such folder"));
}

// Files of the process cannot grow beyond `bytes` while it lives: a write across the limit
// stops part-way and the next one fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process. Ignored, it lets the write report an
        // error instead, so it has to be set before the limit is lowered.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit moves. An ordinary process could not raise a lowered hard limit
        // again, and the destructor needs to.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse: the limit goes first, so that no write can meet it once the old signal
    // action is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

TEST_F(LogsManagerTest, AFailedWriteLosesOnlyTheLinesThatFailEachWholeOrNotAtAll) {
    const std::string file = File("full.Log");
    const std::string small(20, 's'), big(200, 'b');
    const std::size_t smallLine = LogLine({lgInfo, file, "2026-01-01 00:00:00", small}).size();
    const std::vector<std::string> queued = {"1" + small, "2" + small, "3" + big,
                                             "4" + small, "5" + big,   "6" + small};
    {
        // room for four short lines and part of a long one
        const FileSizeLimit limit(4 * (smallLine + 1) + 100);
        // Declared after the limit and therefore destroyed before it, so the final writing out
        // still runs under the limit.
        TSysLogManager writer;
        for (const std::string& text : queued)
            writer.LogInfo(text, file);
    }
    std::vector<std::string> texts;
    for (const std::string& line : Lines(ReadFile(file)))
        texts.push_back(line.substr(line.rfind('\x01') + 1));
    EXPECT_EQ(texts, (std::vector<std::string>{queued[0], queued[1], queued[3], queued[5]}));
}

// Kind 11 has an empty file name, and a record for such a name is dropped without leaving a file.
// Kind 10 is the last one with a name.
TEST_F(LogsManagerTest, KindElevenReachesNoFile) {
    const std::string folder = dir_.string() + "/";
    QueueInfoLog("kind eleven", GetLogKindFileName(folder, 11));
    QueueInfoLog("kind ten", GetLogKindFileName(folder, 10));
    LogManager().Flush();
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"JXModule.Log"});
}

// There is no Flush here: the destructor alone has to write what the loop left in the queue. The
// count shows that nothing was lost, the last text that the end was reached.
TEST_F(LogsManagerTest, ShutdownWritesEverythingStillQueued) {
    {
        TSysLogManager writer;
        for (int i = 0; i < 20000; ++i)
            writer.LogInfo(std::to_string(i), File("late.Log"));
    }
    const std::vector<std::string> lines = Lines(ReadFile(File("late.Log")));
    ASSERT_EQ(lines.size(), 20000u);
    EXPECT_EQ(lines.back().substr(lines.back().rfind('\x01') + 1), "19999");
}

TEST_F(LogsManagerTest, FlushWaitsForEarlierRecordsOnly) {
    // The writer is still alive when the file is read, so the line can be relied on only because
    // Flush waited for it.
    TSysLogManager writer;
    writer.Flush(); // nothing queued: returns at once
    writer.LogInfo("one", File("f.Log"));
    writer.Flush();
    EXPECT_EQ(Lines(ReadFile(File("f.Log"))).size(), 1u);
}

// Record i of thread t goes to file (t + i) % 4, so t = 3, i = 6 lands in s1.Log. Each thread thus
// spreads its records over all four files, and each file receives records from all eight threads.
TEST_F(LogsManagerTest, EightThreadsFourFilesEveryRecordOnceInOrder) {
    constexpr int threads = 8, perThread = 10000, files = 4;
    {
        TSysLogManager writer;
        std::vector<std::thread> producers;
        // t is captured by value because the loop changes it while threads run. The rest is
        // captured by reference and outlives the threads, which are joined inside the block.
        for (int t = 0; t < threads; ++t)
            producers.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i)
                    writer.LogInfo("t" + std::to_string(t) + " " + std::to_string(i),
                                   File("s" + std::to_string((t + i) % files) + ".Log"));
            });
        for (std::thread& p : producers)
            p.join();
    }
    std::vector<std::vector<int>> seen(threads);
    std::size_t total = 0;
    for (int f = 0; f < files; ++f) {
        // Starts at -1 so that record 0 passes the greater-than check. Order is promised per
        // thread within one file, not between threads.
        std::vector<int> lastInFile(threads, -1);
        for (const std::string& line : Lines(ReadFile(File("s" + std::to_string(f) + ".Log")))) {
            const std::string message = line.substr(line.rfind('\x01') + 1);
            // For "t3 6" stoi starts at the 3 and stops at the blank.
            const int t = std::stoi(message.substr(1));
            const int i = std::stoi(message.substr(message.find(' ') + 1));
            ASSERT_EQ((t + i) % files, f) << message;
            ASSERT_GT(i, lastInFile[t]) << "thread order within " << f;
            lastInFile[t] = i;
            seen[t].push_back(i);
            ++total;
        }
    }
    EXPECT_EQ(total, static_cast<std::size_t>(threads * perThread));
    for (int t = 0; t < threads; ++t) {
        // The files were read one after another, so a thread's numbers are out of order here. Once
        // sorted, the right size and i at place i mean that no record is missing or doubled.
        std::sort(seen[t].begin(), seen[t].end());
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(perThread));
        for (int i = 0; i < perThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

} // namespace
