#include "Module/uLogsManager.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::array<std::string_view, 11> LogKindNames = {
    "OrderLog",   "CancelLog",   "PassWordLog", "MarketLog", "LoginLog", "ReportLog",
    "IOMoneyLog", "AutoBackLog", "DepotLog",    "JSLog",     "JXModule"};

// A file's share of one batch is written in pieces of about this size.
constexpr std::size_t WriteChunk = 1 << 20;

// "yyyy-mm-dd hh:nn:ss" of the local time now; formatted once a second per thread. The coarse
// clock (a few milliseconds behind at most) serves a text of whole seconds at a fraction of the
// cost of the precise one, and every record reads it. The cache is trivially destructible: a
// thread-local with a destructor would keep the library from unloading.
std::string_view CurrentTimeText() {
    thread_local std::time_t cachedSecond = -1;
    thread_local std::array<char, 32> cachedText{};
    thread_local std::size_t cachedLength = 0;
    timespec coarse{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    const std::time_t now = coarse.tv_sec;
    if (now != cachedSecond) {
        std::tm local{};
        localtime_r(&now, &local);
        cachedLength =
            std::strftime(cachedText.data(), cachedText.size(), "%Y-%m-%d %H:%M:%S", &local);
        cachedSecond = now;
    }
    return {cachedText.data(), cachedLength};
}

// A record as it lies in a packed list.
struct TRecordView {
    TLogLevel Level = lgNone;
    std::string_view FileName, Time, Message;
};

template <class T> void PutNumber(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T> T TakeNumber(std::string_view& in) {
    T v{};
    std::memcpy(&v, in.data(), sizeof v);
    in.remove_prefix(sizeof v);
    return v;
}

std::string_view TakeText(std::string_view& in) {
    const auto n = TakeNumber<std::uint32_t>(in);
    const std::string_view s = in.substr(0, n);
    in.remove_prefix(n);
    return s;
}

void PackRecord(std::string& out, TLogLevel level, std::string_view fileName, std::string_view time,
                std::string_view message) {
    out.push_back(static_cast<char>(level));
    for (const std::string_view s : {fileName, time, message}) {
        PutNumber(out, static_cast<std::uint32_t>(s.size()));
        out.append(s);
    }
}

TRecordView UnpackRecord(std::string_view& in) {
    TRecordView r;
    r.Level = static_cast<TLogLevel>(in.front());
    in.remove_prefix(1);
    r.FileName = TakeText(in);
    r.Time = TakeText(in);
    r.Message = TakeText(in);
    return r;
}

void AppendLine(std::string& out, const TRecordView& record) {
    out += LogLevelName(record.Level);
    out.push_back('\x01');
    out += record.Time;
    out.push_back('\x01');
    text::AppendToCodePage(record.Message, out);
    out += "\r\n";
}

// How appending lines to a file ended.
enum class TAppend { Written, NotOpened, WriteFailed };

// Appends whole lines (`ends` holds the end of each line in `bytes`) to the file, creating it
// when missing. A write that fails cuts the file back to the end of the last line written whole,
// so no part of a line stays; `whole` is then the number of lines written.
TAppend AppendLines(const std::string& fileName, std::string_view bytes,
                    const std::vector<std::size_t>& ends, std::size_t& whole) {
    whole = 0;
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return TAppend::NotOpened;
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == bytes.size();
    if (ok) {
        whole = ends.size();
    } else {
        whole = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), written) -
                                         ends.begin());
        if (sized && written > 0)
            (void)::ftruncate(fd,
                              st.st_size + static_cast<off_t>(whole == 0 ? 0 : ends[whole - 1]));
    }
    ::close(fd);
    return ok ? TAppend::Written : TAppend::WriteFailed;
}

} // namespace

// Lines of one batch gathered per file, so that each file is opened once per batch; the lines of a
// file keep their queue order. The buffers are kept for the next batch.
class TBatchFiles {
public:
    void Add(const TRecordView& record) {
        TFileLines& f = Find(record.FileName);
        if (f.Failed)
            return;
        AppendLine(f.Bytes, record);
        f.Ends.push_back(f.Bytes.size());
        if (f.Bytes.size() >= WriteChunk)
            Write(f);
    }

    void WriteAll() {
        for (TFileLines& f : files_) {
            Write(f);
            spare_.push_back({std::move(f.Bytes), std::move(f.Ends)});
        }
        files_.clear();
    }

private:
    struct TFileLines {
        std::string Name;
        std::string Bytes;
        std::vector<std::size_t> Ends; // where each line of Bytes ends
        bool Failed = false; // the file could not be opened in this batch: its records are lost
    };

    TFileLines& Find(std::string_view name) {
        if (last_ < files_.size() && files_[last_].Name == name)
            return files_[last_];
        for (last_ = 0; last_ < files_.size(); ++last_)
            if (files_[last_].Name == name)
                return files_[last_];
        TBuffers buffers;
        if (!spare_.empty()) {
            buffers = std::move(spare_.back());
            spare_.pop_back();
        }
        files_.push_back(
            {std::string(name), std::move(buffers.Bytes), std::move(buffers.Ends), false});
        return files_.back();
    }

    // A write that fails (a full disk, a size limit) goes on line by line, so only the lines that
    // cannot be written are lost, each one whole or not at all.
    static void Write(TFileLines& f) {
        if (!f.Failed && !f.Bytes.empty()) {
            std::size_t whole = 0;
            const TAppend result = AppendLines(f.Name, f.Bytes, f.Ends, whole);
            if (result == TAppend::NotOpened)
                f.Failed = true;
            for (std::size_t i = whole; result == TAppend::WriteFailed && i < f.Ends.size(); ++i) {
                const std::size_t start = i == 0 ? 0 : f.Ends[i - 1];
                const std::vector<std::size_t> one{f.Ends[i] - start};
                std::size_t ignored = 0;
                if (AppendLines(f.Name, std::string_view(f.Bytes).substr(start, one[0]), one,
                                ignored) == TAppend::NotOpened)
                    break;
            }
        }
        f.Bytes.clear();
        f.Ends.clear();
    }

    struct TBuffers {
        std::string Bytes;
        std::vector<std::size_t> Ends;
    };
    std::vector<TFileLines> files_;
    std::vector<TBuffers> spare_; // emptied buffers of files written before
    std::size_t last_ = 0;
};

std::string_view LogLevelName(TLogLevel level) {
    switch (level) {
    case lgNone:
        return "lgNone";
    case lgError:
        return "lgError";
    case lgInfo:
        return "lgInfo";
    case lgDebug:
        return "lgDebug";
    }
    return "lgNone";
}

std::string LogLine(const TLogInfo& record) {
    std::string line;
    AppendLine(line, {record.Level, record.FileName, record.Time, record.Message});
    return line;
}

std::string_view GetLogKindName(int kind) {
    if (kind < 0 || kind >= static_cast<int>(LogKindNames.size()))
        return {};
    return LogKindNames[static_cast<std::size_t>(kind)];
}

std::string GetLogKindFileName(std::string_view logsFolder, int kind) {
    const std::string_view name = GetLogKindName(kind);
    if (name.empty())
        return {};
    std::string file(logsFolder);
    file += name;
    file += ".Log";
    return file;
}

TSysLogManager::TSysLogManager() : thread_([this] { Execute(); }) {
    std::ostringstream id;
    id << thread_.get_id();
    // the nearest thing to a debugger's output channel
    std::clog << "SYS TSysLogManager ThreadID" << id.str() << '\n';
}

TSysLogManager::~TSysLogManager() {
    {
        std::lock_guard guard(lock_);
        terminated_ = true;
        deadline_ = std::chrono::steady_clock::now() + ShutdownLimit;
    }
    wake_.notify_one();
    thread_.join();
}

int TSysLogManager::LogError(std::string_view text, std::string_view fileName) {
    Post(lgError, fileName, CurrentTimeText(), text);
    return 1;
}

int TSysLogManager::LogInfo(std::string_view text, std::string_view fileName) {
    Post(lgInfo, fileName, CurrentTimeText(), text);
    return 1;
}

void TSysLogManager::Post(const TLogInfo& record) {
    Post(record.Level, record.FileName, record.Time, record.Message);
}

void TSysLogManager::Post(TLogLevel level, std::string_view fileName, std::string_view time,
                          std::string_view message) {
    bool wasEmpty = false;
    {
        std::lock_guard guard(lock_);
        wasEmpty = incomingCount_ == 0;
        PackRecord(incoming_, level, fileName, time, message);
        ++incomingCount_;
        ++posted_;
    }
    // The writer only sleeps while the incoming list is empty.
    if (wasEmpty)
        wake_.notify_one();
}

void TSysLogManager::Flush() {
    std::unique_lock guard(lock_);
    const std::uint64_t target = posted_;
    written_.wait(guard, [&] { return completed_ >= target; });
}

void TSysLogManager::Execute() {
    // The writer's buffers live as long as the thread, and go with it: a thread-local would keep
    // the library from unloading while the thread waits for the unload to end it.
    TBatchFiles files;
    for (;;) {
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return terminated_ || incomingCount_ > 0; });
            if (incomingCount_ == 0) // terminated with nothing left
                break;
        }
        WriteRecords(files);
    }
    std::lock_guard guard(lock_);
    completed_ = posted_;
    written_.notify_all();
}

void TSysLogManager::WriteRecords(TBatchFiles& files) {
    bool late = false;
    std::size_t count = 0;
    {
        std::lock_guard guard(lock_);
        writing_.swap(incoming_);
        count = incomingCount_;
        incomingCount_ = 0;
        late = terminated_ && std::chrono::steady_clock::now() > deadline_;
    }
    try {
        if (!late) {
            std::string_view packed = writing_;
            while (!packed.empty()) {
                const TRecordView record = UnpackRecord(packed);
                if (!text::TrimView(record.FileName).empty())
                    files.Add(record);
            }
            files.WriteAll();
        }
    } catch (const std::exception&) {
        // out of memory while gathering: this batch is lost, the writer goes on
    }
    writing_.clear();
    std::lock_guard guard(lock_);
    completed_ += count;
    written_.notify_all();
}

TSysLogManager& LogManager() {
    static TSysLogManager manager;
    return manager;
}
