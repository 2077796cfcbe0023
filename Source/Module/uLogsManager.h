#pragma once
// The log writer: callers queue records and return at once; one writer thread appends them to
// their files. A log line is the level's name, byte 1, the time "yyyy-mm-dd hh:nn:ss", byte 1, the
// message in the code page, CR LF.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

enum TLogLevel : std::uint8_t { lgNone, lgError, lgInfo, lgDebug };

std::string_view LogLevelName(TLogLevel level);

// One queued record.
struct TLogInfo {
    TLogLevel Level = lgNone;
    std::string FileName;
    std::string Time; // local time when queued, "yyyy-mm-dd hh:nn:ss"
    std::string Message;
};

// The log line of a record, in the bytes written to its file.
std::string LogLine(const TLogInfo& record);

// The per-kind log names: 0 "OrderLog" to 10 "JXModule"; empty for any other kind.
std::string_view GetLogKindName(int kind);
// `logsFolder` (ending in a separator) + the kind's name + ".Log"; empty for an unknown kind, so
// that its records are dropped.
std::string GetLogKindFileName(std::string_view logsFolder, int kind);

// One batch's lines gathered per file, by the writer thread.
class TBatchFiles;

class TSysLogManager {
public:
    // Records still queued at shutdown are written for at most this long; the rest are dropped.
    static constexpr std::chrono::milliseconds ShutdownLimit{3000};

    TSysLogManager();
    TSysLogManager(const TSysLogManager&) = delete;
    TSysLogManager& operator=(const TSysLogManager&) = delete;
    // Writes what is still queued (within ShutdownLimit), then ends the thread.
    ~TSysLogManager();

    int LogError(std::string_view text, std::string_view fileName);
    int LogInfo(std::string_view text, std::string_view fileName);
    // Holds the lock only to add the record; never waits on a file.
    void Post(const TLogInfo& record);

    // Waits until every record queued before the call is written or dropped.
    void Flush();

    std::thread::id ThreadID() const { return thread_.get_id(); }

private:
    void Post(TLogLevel level, std::string_view fileName, std::string_view time,
              std::string_view message);
    void Execute();
    void WriteRecords(TBatchFiles& files);

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable written_;
    // The two lists of records, each record packed into the bytes of its list, so that queueing
    // allocates nothing once the lists have grown.
    std::string incoming_;
    std::string writing_;
    std::size_t incomingCount_ = 0; // under lock_
    std::uint64_t posted_ = 0;      // under lock_
    std::uint64_t completed_ = 0;   // under lock_
    bool terminated_ = false;       // under lock_
    std::chrono::steady_clock::time_point deadline_{};
    std::thread thread_; // last: starts when everything above exists
};

// The single writer, made on first use and kept until the module unloads.
TSysLogManager& LogManager();
