#include "Host/ConnectionService.h"
#include "Host/HostStandIn.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <QCoreApplication>
#include <QTimer>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

class FakeReceiver final : public IDataReceiver {
public:
    // Clears the pointer for an interface it doesn't have, as COM callers expect with
    // E_NOINTERFACE. On success no reference is added, because this object isn't counted.
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override {
        if (iid == IDataReceiver::IID || iid == com::IInterface::IID) {
            *obj = static_cast<IDataReceiver*>(this);
            return com::S_OK;
        }
        *obj = nullptr;
        return com::E_NOINTERFACE;
    }
    // A fixed -1 stands for no reference counting: the receivers are locals of the tests, and a
    // release must not delete them.
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }
    void ReceivePacket(TSocketPacket& packet) override {
        got.push_back(packet.GetCommand());
        texts.push_back(packet.ReadText());
        if (onReceive)
            onReceive();
    }
    com::IInterface* Self() { return static_cast<IDataReceiver*>(this); }

    std::vector<std::uint16_t> got;
    std::vector<std::string> texts;
    std::function<void()> onReceive;
};

// The packet is a local that ends with this call, before delivery, so the service has to keep the
// content itself.
void PushText(ConnectionService& service, std::uint16_t command, std::string_view text) {
    TSocketPacket p(0, command);
    p.WriteText(text);
    service.Push(p);
}

class ConnectionServiceTest : public ::testing::Test {
protected:
    // Empties the message queue, so that nothing posted by one test runs in the next. The
    // receivers declared in a test body are already gone here, so a test has to deliver or drop
    // its pushes before it ends.
    void TearDown() override { win::ProcessPostedMessages(); }
    ConnectionService service{"Market"};
};

} // namespace

TEST_F(ConnectionServiceTest, AReceiverRegisteredTwiceForACodeGetsEachPacketOnce) {
    FakeReceiver r;
    service.RegisterCommand(r.Self(), 10291);
    service.AttachReceiver(r.Self());
    service.RegisterCommand(r.Self(), 10291);
    service.AttachReceiver(r.Self());
    const std::array<std::uint16_t, 2> codes{10291, 10291};
    // The list repeats the code too, so the receiver is entered four times in all and must still
    // count once.
    service.RegisterCommands(r.Self(), codes);
    PushText(service, 10291, "a");
    PushText(service, 10291, "b");
    win::ProcessPostedMessages();
    EXPECT_EQ(r.texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(service.ReceiverCount(10291), 1u);
}

TEST_F(ConnectionServiceTest, PacketsGoOnlyToTheReceiversOfTheirCode) {
    FakeReceiver quotes, returns, both;
    service.RegisterCommand(quotes.Self(), 10291);
    const std::array<std::uint16_t, 4> backs{10273, 10274, 10275, 10276};
    service.RegisterCommands(returns.Self(), backs);
    service.RegisterCommand(both.Self(), 10291);
    service.RegisterCommand(both.Self(), 10275);
    for (const std::uint16_t code : {10291, 10275, 10289, 10273})
        PushText(service, code, "x");
    win::ProcessPostedMessages();
    EXPECT_EQ(quotes.got, (std::vector<std::uint16_t>{10291}));
    // The order is that of the pushes, not of the registration, which named 10273 first. 10289 has
    // no receiver and goes nowhere.
    EXPECT_EQ(returns.got, (std::vector<std::uint16_t>{10275, 10273}));
    EXPECT_EQ(both.got, (std::vector<std::uint16_t>{10291, 10275}));
}

TEST_F(ConnectionServiceTest, AReceiverThatUnregisteredGetsNothingAlreadyQueued) {
    FakeReceiver r;
    service.RegisterCommand(r.Self(), 10291);
    // Already queued when the receiver leaves, so the registration has to be consulted at delivery
    // and not just at the push.
    PushText(service, 10291, "queued before");
    service.UnregisterCommands(r.Self());
    service.DetachReceiver(r.Self());
    PushText(service, 10291, "after");
    win::ProcessPostedMessages();
    EXPECT_TRUE(r.got.empty());
    EXPECT_FALSE(service.IsRegistered(r.Self(), 10291));
    EXPECT_EQ(service.ReceiverCount(10291), 0u);
}

TEST_F(ConnectionServiceTest, ADetachedReceiverIsNotCalledUntilAttachedAgain) {
    FakeReceiver r;
    service.RegisterCommand(r.Self(), 10292);
    service.AttachReceiver(r.Self());
    // Detaching keeps the registration and only stops the calls: attaching again is enough to
    // receive, without registering. The packet pushed in between is lost, not saved up.
    service.DetachReceiver(r.Self());
    PushText(service, 10292, "off");
    win::ProcessPostedMessages();
    EXPECT_TRUE(r.got.empty());
    service.AttachReceiver(r.Self());
    PushText(service, 10292, "on");
    win::ProcessPostedMessages();
    EXPECT_EQ(r.texts, (std::vector<std::string>{"on"}));
}

TEST_F(ConnectionServiceTest, AReceiverUnregisteredByAnotherDuringDeliveryIsSkipped) {
    FakeReceiver first, second;
    service.RegisterCommand(first.Self(), 10291);
    service.RegisterCommand(second.Self(), 10291);
    // whichever is called first takes the other one off the channel
    first.onReceive = [&] { service.UnregisterCommands(second.Self()); };
    second.onReceive = [&] { service.UnregisterCommands(first.Self()); };
    PushText(service, 10291, "x");
    win::ProcessPostedMessages();
    // The sum holds whichever receiver comes first. It needs the registration to be looked at
    // again before each call, not just once when the delivery begins.
    EXPECT_EQ(first.got.size() + second.got.size(), 1u);
}

TEST_F(ConnectionServiceTest, PushesArriveFromTheEventLoopNeverInsideSendAndWait) {
    FakeReceiver r;
    service.RegisterCommand(r.Self(), 10273);
    service.SetRequestHandler(
        [&](const TSocketPacket& request, TSocketPacket& answer, std::string&) {
            PushText(service, 10273, "return");
            answer.WriteText("ok:" + const_cast<TSocketPacket&>(request).ReadText());
            return true;
        });
    TSocketPacket request(0, 0x1001), answer(0, 0);
    request.WriteText("Q");
    ASSERT_TRUE(service.SendAndWait(request, answer));
    EXPECT_EQ(answer.ReadText(), "ok:Q");
    // The answer was made with command 0 and the handler sets none, so the request's code must
    // come from SendAndWait.
    EXPECT_EQ(answer.GetCommand(), 0x1001);
    EXPECT_TRUE(r.got.empty()) << "delivered inside SendAndWait";
    EXPECT_EQ(service.PendingPushes(), 1u);

    QCoreApplication& app = vcltest::App();
    win::BindPostedMessagesToQt();
    // Quitting at the first packet must not cut off the second: the loop ends only once control
    // returns to it, and both texts are expected by then.
    r.onReceive = [] { QCoreApplication::quit(); };
    PushText(service, 10273, "second");
    // Ends the loop after five seconds if no packet arrives, so that a missing delivery shows as a
    // failed check and not as a hang.
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    app.exec();
    win::UnbindPostedMessagesFromQt();
    EXPECT_EQ(r.texts, (std::vector<std::string>{"return", "second"}));
}

TEST_F(ConnectionServiceTest, ADisconnectedChannelSendsNothingAndDropsPushes) {
    int handled = 0;
    service.SetRequestHandler([&](const TSocketPacket&, TSocketPacket&, std::string&) {
        ++handled;
        return true;
    });
    FakeReceiver r;
    service.RegisterCommand(r.Self(), 10291);
    PushText(service, 10291, "queued");
    service.SetConnected(false);
    PushText(service, 10291, "while off");
    TSocketPacket request(0, 0x1001), answer(0, 0);
    EXPECT_FALSE(service.Connected());
    EXPECT_FALSE(service.SendAndWait(request, answer));
    std::string error;
    service.GetLastError(error);
    EXPECT_EQ(error, ServiceDisconnectedText);
    // Processed while the channel is still off: both the packet queued before the disconnect and
    // the one pushed after it must be dropped.
    win::ProcessPostedMessages();
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(service.RequestsSent(), 0u);
    EXPECT_TRUE(r.got.empty());

    service.SetConnected(true);
    EXPECT_TRUE(service.SendAndWait(request, answer));
    EXPECT_EQ(handled, 1);
}

TEST_F(ConnectionServiceTest, AFailedExchangeKeepsItsErrorText) {
    TSocketPacket request(0, 0x1001), answer(0, 0);
    EXPECT_FALSE(service.SendAndWait(request, answer)) << "nothing behind the channel";
    service.SetRequestHandler([](const TSocketPacket&, TSocketPacket&, std::string& error) {
        error = "超时";
        return false;
    });
    EXPECT_FALSE(service.SendAndWait(request, answer));
    std::string error;
    service.GetLastError(error);
    EXPECT_EQ(error, "超时");
}

TEST_F(ConnectionServiceTest, ARequestWhoseLengthFieldDoesNotMatchItsBodyIsRefused) {
    service.SetRequestHandler(
        [](const TSocketPacket&, TSocketPacket&, std::string&) { return true; });
    TSocketPacket request(0, 0x1001), answer(0, 0);
    // A 16-bit field ends at 65535 and would keep only 4464 of 70000. The handler accepts
    // anything, so the refusal comes from the service itself, before the request is counted.
    request.SetSize(70000); // beyond the 16-bit length field
    EXPECT_FALSE(service.SendAndWait(request, answer));
    EXPECT_EQ(service.RequestsSent(), 0u);
}

TEST_F(ConnectionServiceTest, RegistrationIsReportedWithItsCode) {
    std::vector<std::uint16_t> told;
    service.SetRegistrationListener([&](std::uint16_t code) { told.push_back(code); });
    FakeReceiver r;
    service.RegisterCommand(r.Self(), 10289);
    const std::array<std::uint16_t, 2> codes{10290, 10292};
    service.RegisterCommands(r.Self(), codes);
    EXPECT_EQ(told, (std::vector<std::uint16_t>{10289, 10290, 10292}));
}

TEST(HostServices, TheHostHandsOutItsFourChannelsByName) {
    HostStandIn host;
    // Five names for four channels: the lower-case trade must be found as well.
    for (const std::string_view name : {"Trade", "Market", "FTP", "Operation", "trade"}) {
        com::ComPtr<ITCPService> service;
        host.GetService(name, service);
        ASSERT_TRUE(service) << name;
        EXPECT_TRUE(service->Connected());
        EXPECT_EQ(service.Get(), static_cast<ITCPService*>(host.Service(name)));
    }
    com::ComPtr<ITCPService> none;
    host.GetService("Quote", none);
    EXPECT_FALSE(none);
    com::ComPtr<ITCPService> trade, market;
    host.GetService("Trade", trade);
    host.GetService("Market", market);
    EXPECT_NE(trade.Get(), market.Get());
}
