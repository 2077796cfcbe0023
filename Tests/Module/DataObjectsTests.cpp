/*
 * Checks the module's data objects against a fake trade and a fake market channel: what they
 * register and send, how they take answers and pushed packets, and what reaches windows, status
 * line and logs. The fixture puts its host and channels into module-wide globals before a test and
 * takes them out afterwards. Requests run into SendAndWait, which records them and gives a canned
 * reply; pushed packets go straight into ReceivePacket. Bodies are text in which \x01 separates
 * fields and \x06 ends a record, the column names coming first. A heap watcher looks for password
 * copies in freed blocks.
 */
#include "Host/HostStandIn.h"
#include "Module/uJXDataObjects.h"
#include "Module/uParamsBase.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// The sanitizers' allocator hooks: present in the sanitizer builds only.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {

// A slot of the watcher's hash table. Address 0 means never used, 1 means the block was freed, and
// other values are the address of a live block. Atomics are used because the hooks run on
// whichever thread allocates or frees.
struct HeapBlock {
    std::atomic<std::uintptr_t> Address{0};
    std::atomic<std::size_t> Size{0};
};

// Counts the heap blocks made and freed while watching that still hold a text when they are
// freed: a copy of a secret that went back to the allocator as it was. The blocks are known by
// the allocation hook (the allocator may no longer count a block as in use when the free hook
// runs). What the channel frees is the host's business.
class FreedCopies {
public:
    // The hook function is declared weak, so its address is null when no sanitizer runtime is
    // linked in. Check this before making a watcher, because the constructor calls the function.
    static bool Available() { return &__sanitizer_install_malloc_and_free_hooks != nullptr; }
    // Keeps a view of the secret, not a copy, so the caller's string must outlive the watcher. The
    // state is static, so two watchers alive at once would overwrite each other's secret and
    // count.
    explicit FreedCopies(std::string_view secret) {
        secret_ = secret;
        found_ = 0;
        // Empties the table, so a block allocated before this watch is unknown to OnFree and its
        // release is not counted.
        for (auto& b : blocks_)
            b.Address = 0;
        // A function-local static installs the hooks once per process. Later watchers reuse them
        // and switch them on and off through watching_.
        static const bool installed = [] {
            return __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        }();
        EXPECT_TRUE(installed);
        // Set last: from here on the hooks act, and they need the cleared table and the new secret
        // in place.
        watching_ = true;
    }
    ~FreedCopies() { watching_ = false; }
    int Count() const { return found_; }
    // Frees during an exchange belong to the channel.
    struct Channel {
        // A counter rather than a flag, so overlapping exchanges keep the frees excluded until the
        // last one ends.
        Channel() { ++inChannel_; }
        ~Channel() { --inChannel_; }
    };

private:
    // The table has a fixed size of 16384 slots because code running inside the allocator's hooks
    // must not allocate. Must stay a power of two for the spreading done in SlotOf.
    static constexpr std::size_t Slots = 1 << 14;
    // Drops the low four bits, which are the same for blocks aligned to 16 bytes. The multiplier
    // is odd and Slots is a power of two, so 16384 neighbouring 16-byte steps land in different
    // slots.
    static std::size_t SlotOf(std::uintptr_t a) { return (a >> 4) * 2654435761u % Slots; }

    static void OnMalloc(const volatile void* p, std::size_t size) {
        if (!watching_ || !p)
            return;
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        // Linear probing from the hashed slot, wrapping at the end. The counter n stops the walk
        // after one full round, in which case the block goes unrecorded.
        for (std::size_t i = SlotOf(a), n = 0; n < Slots; i = (i + 1) % Slots, ++n) {
            std::uintptr_t empty = 0;
            // Claims the slot in one atomic step, so two threads cannot take the same one. A slot
            // marked 1 does not match the expected 0 and is passed over.
            if (blocks_[i].Address.compare_exchange_strong(empty, a)) {
                blocks_[i].Size = size;
                return;
            }
        }
    }
    // Searches the block for the secret at each offset. The attribute keeps AddressSanitizer from
    // reporting reads of a block that is being freed, and the bytes are compared by hand because a
    // library call such as memcmp would still be checked. The secret must not be empty, since an
    // empty one matches any block.
    __attribute__((no_sanitize("address"))) static bool Holds(const char* block, std::size_t size) {
        // Written as a sum, so a block shorter than the secret ends the loop at once; size minus
        // the secret's length would wrap around.
        for (std::size_t at = 0; at + secret_.size() <= size; ++at) {
            std::size_t k = 0;
            while (k < secret_.size() && block[at + k] == secret_[k])
                ++k;
            if (k == secret_.size())
                return true;
        }
        return false;
    }
    static void OnFree(const volatile void* p) {
        if (!watching_ || !p)
            return;
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        for (std::size_t i = SlotOf(a), n = 0; n < Slots; i = (i + 1) % Slots, ++n) {
            // The probe follows the same path as OnMalloc, so a slot still at 0 proves the address
            // was not recorded.
            const std::uintptr_t at = blocks_[i].Address;
            if (at == 0)
                return; // not made while watching
            if (at != a)
                continue;
            // The exchange test comes first and skips the search, but the slot is still marked as
            // gone below, so the address can be recorded afresh when the allocator hands it out
            // again.
            if (inChannel_ == 0 && Holds(reinterpret_cast<const char*>(a), blocks_[i].Size))
                ++found_;
            blocks_[i].Address = 1; // gone; the slot stays taken for the probes
            return;
        }
    }
    // The hooks are plain functions without a context argument, so all they work with has to be
    // static.
    static inline std::atomic<bool> watching_{false};
    static inline std::atomic<int> inChannel_{0};
    static inline std::atomic<int> found_{0};
    static inline std::string_view secret_;
    static inline std::array<HeapBlock, Slots> blocks_;
};

// A channel that records what the data objects ask of it and answers canned bodies.
class FakeChannel final : public ITCPService {
public:
    // Hands out the pointer without counting a reference, which is harmless here because the
    // counts below are constants. An unknown interface gives a null pointer and E_NOINTERFACE.
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override {
        *obj = iid == ITCPService::IID || iid == com::IInterface::IID
                   ? static_cast<ITCPService*>(this)
                   : nullptr;
        return *obj ? com::S_OK : com::E_NOINTERFACE;
    }
    // Constant counts keep the smart pointers from ever ending this object's life; it belongs to
    // the fixture that holds it as a member.
    std::int32_t _AddRef() override { return 1; }
    std::int32_t _Release() override { return 1; }

    // Folds the codes into one line, such as "RegisterCommands 10273 10274 10275 10276", so a test
    // can compare calls and their order as plain strings.
    void RegisterCommands(com::IInterface* r, std::span<const std::uint16_t> codes) override {
        std::string call = "RegisterCommands";
        for (const auto c : codes)
            call += " " + std::to_string(c);
        Log(r, call);
    }
    void RegisterCommand(com::IInterface* r, std::uint16_t code) override {
        Log(r, "RegisterCommand " + std::to_string(code));
    }
    void UnregisterCommands(com::IInterface* r) override { Log(r, "UnregisterCommands"); }
    void AttachReceiver(com::IInterface* r) override { Log(r, "AttachReceiver"); }
    void DetachReceiver(com::IInterface* r) override { Log(r, "DetachReceiver"); }
    bool Connected() override { return connected; }
    // Records the request before the outcome is decided, so a failed exchange also shows up in
    // sent. The answer is filled in even when exchangeOk is false.
    bool SendAndWait(TSocketPacket& request, TSocketPacket& answer) override {
        // Marks the exchange for the heap watcher: the temporary texts made below contain the
        // request body, password included, and must not be counted against the data objects.
        const FreedCopies::Channel channel;
        sent.push_back({request.GetCommand(), text::FromCodePage(request.ReadText())});
        answer.Reset(0, request.GetCommand());
        answer.SetReturnCode(returnCode);
        answer.WriteText(text::ToCodePage(reply));
        return exchangeOk;
    }
    void GetLastError(std::string& text) override {
        if (throwOnError)
            throw std::runtime_error("gone");
        text = lastError;
    }

    void Log(com::IInterface* r, std::string call) { calls.push_back({r, std::move(call)}); }
    // Matches by address alone and never calls through the pointer, so it also works for a
    // receiver that has been destroyed.
    std::vector<std::string> CallsOf(com::IInterface* r) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.receiver == r)
                out.push_back(c.call);
        return out;
    }

    struct Call {
        com::IInterface* receiver;
        std::string call;
    };
    struct Sent {
        std::uint16_t command;
        std::string body;
    };
    std::vector<Call> calls;
    std::vector<Sent> sent;
    bool connected = true;
    bool exchangeOk = true;
    bool throwOnError = false;
    std::string returnCode = "00000";
    std::string reply;
    std::string lastError;
};

// A message copied by value, since its text is reached through a pointer. The flag hasText tells a
// message without text from one whose text is empty.
struct Seen {
    win::UINT msg;
    win::WPARAM wParam;
    win::LPARAM lParam;
    std::string text;
    bool hasText;
};

// A window that keeps every message it gets.
class Window {
public:
    // The handler captures this, so a Window must stay where it was built.
    Window()
        : handle_([this](win::TMessage& m) {
              seen.push_back(
                  {m.Msg, m.WParam, m.LParam, m.Text ? *m.Text : std::string(), m.Text != nullptr});
          }) {}
    win::HWND Get() const { return handle_.Get(); }
    // Declared before handle_, so it exists before the first message can arrive and is destroyed
    // after the window is gone.
    std::vector<Seen> seen;

private:
    win::TWindowHandle handle_;
};

// Builds a packet as the channel would deliver it, with the body converted to the code page. The
// default return code is the one the data objects accept as success.
std::unique_ptr<TSocketPacket> Pushed(std::uint16_t command, std::string_view body,
                                      std::string_view code = "00000") {
    auto p = std::make_unique<TSocketPacket>(0, command);
    p->SetReturnCode(code);
    p->WriteText(text::ToCodePage(body));
    return p;
}

class DataObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the sources are replaced below, because TearDown puts this copy back.
        saved = DataObjectSources();
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        TradeService = com::ComPtr<ITCPService>(&trade);
        MarketService = com::ComPtr<ITCPService>(&market);
        host.values["Trade.Password"] = "888888";
        Params().User().TraderID = "T0001";
        DataObjectSources().WriteGeneralLog = [this](std::string_view t) {
            generalLog.emplace_back(t);
        };
        DataObjectSources().ProtocolManager = [] { return &Protocols(); };
        DataObjectSources().ModuleCaption = [] { return std::string("Zelqora交易模式"); };
        // Reads the member at call time, so a test can switch the market log on halfway through.
        DataObjectSources().MarketLogFlag = [this] { return marketLogOn; };
        DataObjectSources().WriteMarketLog = [this](std::string_view t) {
            marketLog.emplace_back(t);
        };
    }
    // Loads the dictionary on first use and shares it between tests; being const, it cannot carry
    // changes from one test to the next.
    static const TProtocolManager& Protocols() {
        static const TProtocolManager manager(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml");
        return manager;
    }
    // The replaced sources capture this and the global pointers refer to members of the fixture,
    // so both have to go before the fixture does. DownOrderFrameHandle is cleared for the same
    // reason: the window behind it was local to a test.
    void TearDown() override {
        DataObjectSources() = saved;
        Params().User().TraderID.clear();
        DownOrderFrameHandle = 0;
        TradeService.Reset();
        MarketService.Reset();
        ModuleHost.Reset();
    }

    TDataObjectSources saved;
    HostStandIn host;
    FakeChannel trade, market;
    std::vector<std::string> generalLog;
    bool marketLogOn = false;
    std::vector<std::string> marketLog;
};

// Goes through IDataReceiver because CallsOf compares addresses, and another interface base of the
// same object may sit at a different address.
com::IInterface* AsReceiver(TDataBase& object) {
    return static_cast<IDataReceiver*>(&object);
}

} // namespace

TEST_F(DataObjectsTest, AMarketObjectRegistersOnceWhenItFirstGetsAWindow) {
    Window a, b;
    {
        TItemDynamicMarket quotes;
        EXPECT_TRUE(market.CallsOf(AsReceiver(quotes)).empty()) << "nothing before a window";
        EXPECT_EQ(quotes.Channel(), static_cast<ITCPService*>(&market));
        quotes.SetOwner(a.Get());
        quotes.SetOwner(b.Get());
        quotes.SetCommand(10291);
        // The first window triggers the registration. The second window and the later SetCommand
        // add no further calls.
        EXPECT_EQ(market.CallsOf(AsReceiver(quotes)),
                  (std::vector<std::string>{"RegisterCommand 10291", "AttachReceiver"}));
        EXPECT_EQ(quotes.Name(), "Zelqora项目动态行情");
        market.calls.clear();
    }
    // The log was cleared just before the object died, so what remains comes from its destruction:
    // codes are given back first, then the receiver is detached.
    EXPECT_EQ(market.calls.size(), 2u);
    EXPECT_EQ(market.calls[0].call, "UnregisterCommands");
    EXPECT_EQ(market.calls[1].call, "DetachReceiver");
}

TEST_F(DataObjectsTest, ATradeObjectRegistersOnEverySetCommand) {
    TQueryStringDataGeneral query;
    query.SetCommand(0x2001);
    query.SetCommand(0x2001);
    query.SetCommand(0x2002);
    // The codes appear in decimal: 0x2001 is 8193 and 0x2002 is 8194. Setting the same command
    // again registers it again.
    EXPECT_EQ(
        trade.CallsOf(AsReceiver(query)),
        (std::vector<std::string>{"RegisterCommand 8193", "AttachReceiver", "RegisterCommand 8193",
                                  "AttachReceiver", "RegisterCommand 8194", "AttachReceiver"}));
    TOperationDataGeneral operation;
    operation.SetCommand(0x2001);
    EXPECT_TRUE(trade.CallsOf(AsReceiver(operation)).empty()) << "operations never register";
}

TEST_F(DataObjectsTest, InstanceLookupAnswersOnlyForTheObjectsCommand) {
    TQueryStringDataGeneral query;
    TOperationDataGeneral operation;
    query.SetCommand(0x2001);
    operation.SetCommand(0x2001);
    const auto lookup = com::QueryInterface<IInstanceLookup>(AsReceiver(query));
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->GetInstanceID(0x2001), 0);
    EXPECT_EQ(lookup->GetInstanceID(0x2002), -1);
    // 32 is 0x20, the high byte of the command 0x2001.
    EXPECT_EQ(lookup->GetSubsystem(), 32);
    EXPECT_EQ(operation.GetInstanceID(0x2001), -1) << "an operation keeps the id -1";
    EXPECT_TRUE(com::QueryInterface<IDataReceiver>(AsReceiver(query)));
}

TEST_F(DataObjectsTest, ABadPushedQuoteIsDroppedButStillNotifiesTheOwner) {
    Window board;
    TItemDynamicMarket quotes;
    EXPECT_EQ(quotes.AnswerBody(), "") << "before any packet the body is empty";
    quotes.SetOwner(board.Get());
    const auto receiver = com::QueryInterface<IDataReceiver>(AsReceiver(quotes));

    // The literal is split because a hex escape takes in all hex digits that follow: "\x06A1"
    // would be read as one escape, not as a separator and the value A1. The same split recurs in
    // the other bodies.
    auto good = Pushed(10291, "WAREID\x06"
                              "A1\x06");
    receiver->ReceivePacket(*good);
    auto bad = Pushed(10291, "broken", "00001");
    receiver->ReceivePacket(*bad);
    // Two messages for two packets: the owner is told about the refused one too, and gets the
    // command in lParam, not the outcome.
    ASSERT_EQ(board.seen.size(), 2u);
    for (const Seen& s : board.seen) {
        EXPECT_EQ(s.msg, 1225u);
        EXPECT_EQ(s.wParam, 0u);
        EXPECT_EQ(s.lParam, 10291);
    }
    EXPECT_EQ(text::FromCodePage(quotes.AnswerBody()), "WAREID\x06"
                                                       "A1\x06")
        << "the last accepted packet stays";
    EXPECT_TRUE(host.statusLines.empty()) << "quotes drop without a word";
}

TEST_F(DataObjectsTest, APushedTradePacketWithAFailureCodeGoesToTheStatusLineOnly) {
    Window owner;
    TAutoBackData back;
    back.SetOwner(owner.Get());
    struct Case {
        std::string code, body;
        std::vector<std::string> status;
    };
    // A refused packet yields a line made of the caption, the code and the text. A blank text or a
    // blank code yields no line at all.
    const Case cases[] = {
        {"10004", "可用资金不足", {"【Zelqora交易模式】10004:可用资金不足"}},
        {"10004", "  ", {}},
        {"     ", "text", {}},
    };
    for (const Case& c : cases) {
        host.statusLines.clear();
        auto p = Pushed(10275, c.body, c.code);
        back.ReceivePacket(*p);
        std::vector<std::string> status;
        for (const auto& s : host.statusLines) {
            status.push_back(s.text);
            EXPECT_EQ(s.level, 1);
        }
        EXPECT_EQ(status, c.status) << c.code << c.body;
    }
    EXPECT_TRUE(owner.seen.empty()) << "a trade object tells nobody";
    EXPECT_EQ(back.AnswerPacket()->BodySize(), 0) << "no packet taken over";
}

TEST_F(DataObjectsTest, PushedReturnsReachTheOwnerOrElseTheDownOrderFrame) {
    Window owner, downOrder;
    DownOrderFrameHandle = downOrder.Get();
    TAutoBackData back;
    // The object registers its four codes while being built, without waiting for a window or a
    // command.
    EXPECT_EQ(trade.CallsOf(AsReceiver(back)),
              (std::vector<std::string>{"RegisterCommands 10273 10274 10275 10276"}));

    auto order = Pushed(10273, "APPNO\x01PCODE\x06"
                               "00000001\x01"
                               "A1\x06");
    back.ReceivePacket(*order);
    ASSERT_EQ(downOrder.seen.size(), 1u);
    EXPECT_EQ(downOrder.seen[0].msg, 1225u);
    EXPECT_EQ(downOrder.seen[0].lParam, 10273);
    EXPECT_TRUE(downOrder.seen[0].hasText);
    // The window gets the record rewritten as NAME=value pairs, each closed by \x01, instead of
    // the names row and value row that were received.
    EXPECT_EQ(downOrder.seen[0].text, "APPNO=00000001\x01PCODE=A1\x01");

    back.SetOwner(owner.Get());
    auto deal = Pushed(10275, "APPNO\x06"
                              "7\x06");
    back.ReceivePacket(*deal);
    ASSERT_EQ(owner.seen.size(), 1u);
    EXPECT_EQ(owner.seen[0].lParam, 10275);
    EXPECT_EQ(owner.seen[0].text, "APPNO=7\x01");
    EXPECT_EQ(back.GetValue("APPNO"), "7");

    back.SetNotifyFlag(false);
    back.ReceivePacket(*deal);
    EXPECT_EQ(owner.seen.size(), 1u) << "the notify flag gates the owner";
    // With the flag off the packet does not fall back to the down-order window either; its count
    // still stands at the first message.
    EXPECT_EQ(downOrder.seen.size(), 1u);

    auto namesOnly = Pushed(10276, "APPNO\x06");
    back.SetNotifyFlag(true);
    back.ReceivePacket(*namesOnly);
    EXPECT_EQ(owner.seen.size(), 1u) << "an answer without records is not handed on";
}

TEST_F(DataObjectsTest, TheAutoReturnObjectLetsGoOfTheChannelWhenDestroyed) {
    // Kept only as a key for the call log; the object behind it is gone when it is used.
    com::IInterface* receiver = nullptr;
    {
        TAutoBackData back;
        receiver = AsReceiver(back);
    }
    EXPECT_EQ(trade.CallsOf(receiver),
              (std::vector<std::string>{"RegisterCommands 10273 10274 10275 10276",
                                        "UnregisterCommands", "DetachReceiver"}));
}

TEST_F(DataObjectsTest, QueryAnswersBecomeKeyedRecords) {
    struct Case {
        const char* what;
        std::string keys;
        std::string answer;
        std::vector<std::string> records; // record texts in walk order
    };
    // In the key case "b,a,Z" the names match regardless of case, the unknown Z adds nothing, and
    // " y" and " 1 " are trimmed and joined to "y1", while the fields keep their spaces. A skipped
    // header uses up no number, so the next record is 1. A missing value becomes "B=", and an
    // extra one stands alone without a name.
    const Case cases[] = {
        {"names alone",
         "",
         "A\x01"
         "B\x06",
         {}},
        {"repeated headers are skipped",
         "",
         "A\x01"
         "B\x06"
         "1\x01"
         "2\x06"
         "a\x01"
         "b\x06"
         "3\x01"
         "4\x06",
         {"KEY=0\x01"
          "A=1\x01"
          "B=2",
          "KEY=1\x01"
          "A=3\x01"
          "B=4"}},
        {"the later record of a key stays",
         "B",
         "A\x01"
         "B\x06"
         "1\x01x\x06"
         "2\x01x\x06",
         {"KEY=x\x01"
          "A=2\x01"
          "B=x"}},
        {"key columns join their trimmed values",
         "b,a,Z",
         "A\x01"
         "B\x06"
         " 1 \x01 y\x06",
         {"KEY=y1\x01\"A= 1 \"\x01\"B= y\""}},
        {"missing and extra values",
         "",
         "A\x01"
         "B\x06"
         "1\x06"
         "1\x01"
         "2\x01"
         "3\x06",
         {"KEY=0\x01"
          "A=1\x01"
          "B=",
          "KEY=1\x01"
          "A=1\x01"
          "B=2\x01"
          "3"}},
        {"a KEY column is not added again",
         "",
         "KEY\x01"
         "A\x06"
         "k\x01"
         "1\x06",
         {"KEY=k\x01"
          "A=1"}},
    };
    for (const Case& c : cases) {
        TQueryStringDataGeneral query;
        query.SetKeyFields(c.keys);
        trade.reply = c.answer;
        // The parameter must not be blank, or the query would send the trader's credentials
        // instead.
        ASSERT_TRUE(query.Query(0x2001, "X=1")) << c.what;
        std::vector<std::string> records;
        for (std::size_t i = 0; i < query.RecordCount(); ++i)
            records.push_back(query.GetRecordText(i));
        // the store walks "0" before "1"
        EXPECT_EQ(records, c.records) << c.what;
    }
}

TEST_F(DataObjectsTest, RecordsWithoutKeyColumnsWalkInTheStoresOrder) {
    TQueryStringDataGeneral query;
    trade.reply = "N\x06";
    for (int i = 0; i < 7; ++i)
        trade.reply += "r" + std::to_string(i) + "\x06";
    ASSERT_TRUE(query.Query(0x2001, "X=1"));
    ASSERT_EQ(query.RecordCount(), 7u);
    // Positions follow the store, not the answer: with keys "0" to "6" the walk starts at r6 and
    // ends at r2. Code that wants a certain record has to use Find.
    EXPECT_EQ(query.RecordAt(0)->Values("N"), "r6");
    EXPECT_EQ(query.RecordAt(6)->Values("N"), "r2");
    EXPECT_EQ(query.Find("3")->Values("N"), "r3");
    // A position past the end gives null or an empty text, not an error.
    EXPECT_EQ(query.RecordAt(7), nullptr);
    EXPECT_EQ(query.GetRecordText(7), "");
}

TEST_F(DataObjectsTest, EachQueryReplacesTheRecordsAndACopiedRecordKeepsItsLines) {
    TQueryStringDataGeneral query;
    query.SetKeyFields("ID");
    trade.reply = "ID\x01NAME\x06"
                  "a\x01"
                  "first\x06"
                  "b\x01second\x06";
    ASSERT_TRUE(query.Query(0x2001, "X=1"));
    ASSERT_NE(query.Find("a"), nullptr);
    // A copy by value on purpose: the pointer from Find refers to a record that the next query
    // replaces.
    const TDataRecord kept = *query.Find("a");

    trade.reply = "ID\x01TEXT\x01MORE\x06"
                  "c\x01third\x01x\x06";
    ASSERT_TRUE(query.Query(0x2001, "X=1"));
    EXPECT_EQ(query.RecordCount(), 1u);
    EXPECT_EQ(query.Find("a"), nullptr);
    EXPECT_EQ(query.GetRecordText(0), "KEY=c\x01ID=c\x01TEXT=third\x01MORE=x");
    EXPECT_EQ(query.FieldNames().Strings(), (std::vector<std::string>{"ID", "TEXT", "MORE"}));
    EXPECT_EQ(kept.Strings(), (std::vector<std::string>{"KEY=a", "ID=a", "NAME=first"}))
        << "a copy outlives the query that made it";

    trade.reply = "ID\x01NAME\x06"
                  "d\x01"
                  "fourth\x06";
    ASSERT_TRUE(query.Query(0x2001, "X=1"));
    // The column was sent as NAME, so field names are looked up regardless of case.
    EXPECT_EQ(query.Find("d")->Values("name"), "fourth");
    EXPECT_EQ(kept.Values("NAME"), "first");
}

TEST_F(DataObjectsTest, ManyRecordsKeepTheirKeysAndTheLaterOfAKeyStays) {
    TQueryStringDataGeneral numbered, keyed;
    keyed.SetKeyFields("B,A");
    std::string answer = "A\x01"
                         "B\x06";
    for (int i = 0; i < 1000; ++i)
        answer += std::to_string(i) + "\x01" + std::to_string(i % 300) + "\x06";
    trade.reply = answer;
    ASSERT_TRUE(numbered.Query(0x2001, "X=1"));
    ASSERT_TRUE(keyed.Query(0x2001, "X=1"));
    ASSERT_EQ(numbered.RecordCount(), 1000u);
    for (int i = 0; i < 1000; i += 97)
        EXPECT_EQ(numbered.Find(std::to_string(i))->Values("A"), std::to_string(i));
    // the key is B then A, all different
    ASSERT_EQ(keyed.RecordCount(), 1000u);
    // For i = 905 the column B is 905 % 300 = 5, and B followed by A gives the key "5905".
    EXPECT_EQ(keyed.Find("5905")->Values("KEY"), "5905");
    EXPECT_EQ(keyed.Find("5905")->Values("A"), "905");
    // A set drops repeats, so 1000 entries prove that the walk meets each record exactly once.
    std::set<std::string> walked;
    for (std::size_t i = 0; i < keyed.RecordCount(); ++i)
        walked.insert(keyed.RecordAt(i)->Values("KEY"));
    EXPECT_EQ(walked.size(), 1000u);

    TQueryStringDataGeneral byB;
    byB.SetKeyFields("B");
    ASSERT_TRUE(byB.Query(0x2001, "X=1"));
    ASSERT_EQ(byB.RecordCount(), 300u);
    // B is 5 for i = 5, 305, 605 and 905; the last of them replaces the others.
    EXPECT_EQ(byB.Find("5")->Values("A"), "905") << "the last record of the key";
}

TEST_F(DataObjectsTest, ABatchThatEndsWithTheAnswersLastRecordTakesItWhole) {
    // Records go to the store 64 at a time; the last of a batch may end the answer with or
    // without a closing separator.
    for (const int records : {63, 64, 65, 128}) {
        // The counts lie one below, at and one above a batch of 64, and at two full batches. Each
        // is tried with the last value ended by a separator and by the end of the text.
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(std::to_string(records) + (closed ? " closed" : " open"));
            std::string answer = "A";
            for (int i = 0; i < records; ++i)
                answer += "\x06" + std::to_string(i);
            if (closed)
                answer += "\x06";
            trade.reply = answer;
            TQueryStringDataGeneral query;
            ASSERT_TRUE(query.Query(0x2001, "X=1"));
            ASSERT_EQ(query.RecordCount(), static_cast<std::size_t>(records));
            EXPECT_EQ(query.Find(std::to_string(records - 1))->Values("A"),
                      std::to_string(records - 1));
        }
    }
}

TEST_F(DataObjectsTest, RecordTextsQuoteWhatTheDelimitedRulesQuote) {
    TQueryStringDataGeneral query;
    trade.reply = "A\x01"
                  "B\x06"
                  "x y\x01q\"t\x06";
    ASSERT_TRUE(query.Query(0x2001, "X=1"));
    // An item holding a space or a quote is quoted as a whole, name included, and a quote inside
    // it is doubled: q"t becomes "B=q""t".
    EXPECT_EQ(query.GetRecordText(0), "KEY=0\x01\"A=x y\"\x01\"B=q\"\"t\"");
}

TEST_F(DataObjectsTest, ABlankQueryParameterSendsTheTradersCredentials) {
    TQueryStringDataGeneral query;
    trade.reply = "A\x06";
    // Spaces and separators alone count as blank.
    ASSERT_TRUE(query.Query(0x2001, " \x01 "));
    ASSERT_EQ(trade.sent.size(), 1u);
    EXPECT_EQ(trade.sent[0].command, 0x2001);
    EXPECT_EQ(trade.sent[0].body, "TRADERID=T0001\x01TRADERPWD=888888");
    EXPECT_EQ(query.RequestPacket().BodySize(), 0) << "the password does not stay behind";
}

TEST_F(DataObjectsTest, AProtocolTheDictionaryLacksSendsNothing) {
    TOperationDataGeneral operation;
    TQueryStringDataGeneral query;
    EXPECT_FALSE(operation.ExecuteProtocol("PL_Missing", "A=1"));
    EXPECT_FALSE(query.QueryProtocol("PL_Missing", ""));
    EXPECT_TRUE(trade.sent.empty());
    trade.reply = "APPNO\x06"
                  "9\x06";
    EXPECT_TRUE(operation.ExecuteProtocol("PL_Order", "PCODE=A1,APPMONEY=5000"));
    ASSERT_EQ(trade.sent.size(), 1u);
    EXPECT_EQ(trade.sent[0].command, 17 << 8 | 1);
    // The credentials go ahead of the caller's items, and the commas of the parameter turn into
    // \x01.
    EXPECT_EQ(trade.sent[0].body, "TRADERID=T0001\x01TRADERPWD=888888\x01PCODE=A1\x01"
                                  "APPMONEY=5000\x01\x01");
    EXPECT_EQ(operation.GetValue("APPNO"), "9");
    EXPECT_EQ(operation.LastAnswerText(), "APPNO\x06"
                                          "9\x06");
}

TEST_F(DataObjectsTest, ADisconnectedChannelShowsTheStatusLineAndSendsNothing) {
    trade.connected = false;
    TOperationDataGeneral operation;
    TQueryStringDataGeneral query;
    EXPECT_FALSE(operation.SendRequest(0x2001, "A=1"));
    // Nothing follows the colon because the channel's last error is empty here.
    EXPECT_EQ(generalLog, (std::vector<std::string>{"数据查询失败:"}));
    // A query ends with false and writes no line of the operations.
    EXPECT_FALSE(query.Query(0x2001, "A=1"));
    EXPECT_EQ(generalLog.size(), 1u);
    EXPECT_TRUE(trade.sent.empty());
    // Both attempts show the status line, though only the operation writes to the log.
    ASSERT_EQ(host.statusLines.size(), 2u);
    EXPECT_EQ(host.statusLines[0].text, "指令发送失败,原因:服务器连接断开!");
    EXPECT_EQ(host.statusLines[0].level, 1);
}

TEST_F(DataObjectsTest, AnAnswerWithAFailureCodeIsAFailureWithItsText) {
    TOperationDataGeneral operation;
    TQueryStringDataGeneral query;
    struct Case {
        std::string body, error;
    };
    for (const Case& c :
         {Case{"交易员代码或密码错误", "交易员代码或密码错误"}, Case{" ", "未知错误"}}) {
        trade.returnCode = "10001";
        trade.reply = c.body;
        generalLog.clear();
        EXPECT_FALSE(operation.SendRequest(0x2001, "A=1"));
        EXPECT_EQ(operation.GetLastError(), c.error);
        EXPECT_EQ(operation.GetValue("A"), "") << "never parsed as data";
        EXPECT_FALSE(query.Query(0x2001, "A=1"));
        EXPECT_EQ(query.GetLastError(), c.error);
        EXPECT_EQ(query.RecordCount(), 0u);
        // only the operation writes its line
        EXPECT_EQ(generalLog, (std::vector<std::string>{"数据查询失败:" + c.error}));
    }
    trade.returnCode = "00000";
    trade.reply = "A\x06"
                  "1\x06";
    EXPECT_TRUE(operation.SendRequest(0x2001, "A=1"));
    // After a success the text of the earlier failure is gone, so the object asks the channel
    // again; an empty reply there becomes the general text.
    trade.lastError = "";
    EXPECT_EQ(operation.GetLastError(), "未知错误") << "the answer's failure is not kept";
}

TEST_F(DataObjectsTest, TheLastErrorComesFromTheChannel) {
    TOperationDataGeneral operation;
    // The return code still says success, so the failure comes from the exchange alone and the
    // text has to be fetched from the channel.
    trade.exchangeOk = false;
    trade.lastError = "超时";
    EXPECT_FALSE(operation.SendRequest(0x2001, "A=1"));
    EXPECT_EQ(operation.GetLastError(), "超时");
    trade.lastError = "  ";
    EXPECT_EQ(operation.GetLastError(), "未知错误");
    trade.throwOnError = true;
    EXPECT_EQ(operation.GetLastError(), "") << "a raising channel is swallowed";

    // Dropping the service alone would not do, since the object would fetch one from the host.
    // With both gone it has no channel, and a request fails without a crash.
    TradeService.Reset();
    ModuleHost.Reset();
    TOperationDataGeneral unbound;
    EXPECT_EQ(unbound.Channel(), nullptr);
    EXPECT_FALSE(unbound.SendRequest(0x2001, "A=1"));
    EXPECT_EQ(unbound.GetLastError(), "未知错误");
}

TEST_F(DataObjectsTest, ABodyBeyondTheLengthFieldIsRefused) {
    TOperationDataGeneral operation;
    EXPECT_FALSE(operation.SendRequest(0x2001, std::string(70000, 'x')));
    EXPECT_TRUE(trade.sent.empty());
    ASSERT_EQ(host.statusLines.size(), 1u);
    // The message names the size of the body, and the same text serves as status line and last
    // error. The refusal comes before the channel is reached.
    EXPECT_NE(host.statusLines[0].text.find("70000"), std::string::npos);
    EXPECT_EQ(operation.GetLastError(), host.statusLines[0].text);
}

TEST_F(DataObjectsTest, ChannelsAreFetchedFromTheHostWhenNotSet) {
    // The host stays set, so Channel() can fall back on it and pick the service that fits the
    // object: "Trade" for queries, "Market" for quotes.
    TradeService.Reset();
    MarketService.Reset();
    TQueryStringDataGeneral query;
    TItemStaticMarket quotes;
    EXPECT_EQ(query.Channel(), static_cast<ITCPService*>(host.Service("Trade")));
    EXPECT_EQ(quotes.Channel(), static_cast<ITCPService*>(host.Service("Market")));
}

TEST_F(DataObjectsTest, ExecuteLogsAFailedBuild) {
    // Raises from the building step to show that Execute catches it, logs its message and returns
    // false rather than letting it through.
    struct Failing final : TOperationDataGeneral {
        void BuildBody() override { throw std::runtime_error("坏数据"); }
    } failing;
    EXPECT_FALSE(failing.Execute());
    EXPECT_EQ(generalLog, (std::vector<std::string>{"数据组织失败,原因:坏数据"}));
    TOperationDataGeneral plain;
    EXPECT_TRUE(plain.Execute());
}

TEST_F(DataObjectsTest, DynamicQuotesGoToTheMarketLogWhenTheTacticAsks) {
    TItemDynamicMarket items;
    TFlatDynamicMarket flats;
    TItemStaticMarket snapshot;
    auto quote = Pushed(10291, "WAREID\x06"
                               "A1\x06");
    items.ReceivePacket(*quote);
    EXPECT_TRUE(marketLog.empty());
    // The object already exists and has taken a packet, so the second packet being logged shows
    // that the flag is read per packet.
    marketLogOn = true;
    items.ReceivePacket(*quote);
    flats.ReceivePacket(*quote);
    snapshot.ReceivePacket(*quote);
    EXPECT_EQ(marketLog, (std::vector<std::string>{"WAREID\x06"
                                                   "A1\x06",
                                                   "WAREID\x06"
                                                   "A1\x06"}))
        << "static quotes are not logged";
}

TEST_F(DataObjectsTest, NoCopyOfThePasswordIsLeftInFreedMemoryAfterSending) {
    if (!FreedCopies::Available())
        GTEST_SKIP() << "needs the sanitizers' allocator hooks";
    // Longer than a text kept inside its string object, so every copy is a heap block.
    const std::string password = "Pass-Word-Of-The-Trader-0123456789";
    host.values["Trade.Password"] = password;
    {
        // the watch sees a copy given back as it was
        const FreedCopies copies(password);
        { const std::string copy(password); }
        // Proves the detector before relying on it: the inner block frees exactly one known copy.
        // Without this, a count of zero further down could just mean that the hooks see nothing.
        ASSERT_EQ(copies.Count(), 1);
    }
    struct Case {
        const char* name;
        std::function<bool()> send;
    };
    TOperationDataGeneral operation;
    TQueryStringDataGeneral query;
    trade.reply = "APPNO\x06"
                  "9\x06";
    const Case cases[] = {
        {"an order",
         [&] { return operation.ExecuteProtocol("PL_Order", "PCODE=A1,APPMONEY=5000"); }},
        {"an order with long items",
         [&] {
             // The 300 characters make the request text much longer, so a buffer that grows while
             // it is being built could leave an outgrown block with the password behind.
             return operation.ExecuteProtocol("PL_Order",
                                              "PCODE=" + std::string(300, 'A') + ",APPMONEY=5000");
         }},
        {"a query of the dictionary", [&] { return query.QueryProtocol("PL_QueryMoney", ""); }},
        {"a query with the default credentials", [&] { return query.Query(0x2001, ""); }},
        {"a query in Chinese",
         [&] { return query.QueryProtocol("PL_QueryWare", "WARENAME=螺纹钢"); }},
    };
    for (const Case& c : cases) {
        // Done before the watch starts: the recorded bodies of the previous case contain the
        // password, and freeing them during the watch would be counted.
        trade.sent.clear();
        int freed = 0;
        bool ok = false;
        {
            const FreedCopies copies(password);
            ok = c.send();
            // Taken while the watch is still on, and checked only after it has ended, so that
            // texts made by the checks themselves do not enter the count.
            freed = copies.Count();
        }
        EXPECT_TRUE(ok) << c.name;
        ASSERT_EQ(trade.sent.size(), 1u) << c.name;
        // Shows that the password really went out, so that a count of zero is not owed to a
        // request without it.
        EXPECT_NE(trade.sent[0].body.find(password), std::string::npos) << c.name;
        EXPECT_EQ(freed, 0) << c.name;
    }
}
