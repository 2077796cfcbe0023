#pragma once
// The quote boards over the host stand-in, logged in on the sample data, with the simulated
// exchange behind the quote service: a board is made on a form of its own and started as the
// quote pages start it; pushed quotes arrive as the event loop delivers them.

#include "Controls/HvGrid.h"
#include "Controls/N7_FlatControls.h"
#include "Controls/uUIColors.h"
#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uFrameMarket.h"
#include "Screens/uJXFrameMarketMSG.h"
#include "Screens/uJXFrameOrderBaseEx.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>

#include <filesystem>
#include <string>
#include <vector>

namespace boardtest {

namespace fs = std::filesystem;

// A window that writes down the messages it is sent, with their texts.
struct RecordingWindow {
    struct Message {
        win::UINT Msg;
        win::WPARAM WParam;
        win::LPARAM LParam;
        std::string Text;
    };
    std::vector<Message> received;
    win::TWindowHandle handle{[this](win::TMessage& m) {
        received.push_back({m.Msg, m.WParam, m.LParam, m.Text ? *m.Text : std::string()});
    }};
    win::HWND Get() const { return handle.Get(); }
};

struct BoardHost : ::testing::Test {
    TempFolder dir;
    HostStandIn host;
    SimulatedExchange exchange;
    vcl::TComponentPtr<vcl::TForm> form;

    void SetUp() override {
        vcltest::App();
        host.commonDataPath = dir.File("common") + "/";
        host.userDataPath = dir.File("user") + "/";
        host.appPath = dir.File("app") + "/";
        host.resourcePath = std::string(JX_BIN_DIR) + "/Resource/";
        fs::create_directories(CommonRoot());
        // the dictionary, the common Config.ini and the boards' layouts, as the build lays them
        for (const auto& file : fs::directory_iterator(std::string(JX_BIN_DIR) + "/Data/JXModule"))
            if (file.is_regular_file())
                fs::copy_file(file.path(), CommonRoot() + file.path().filename().string());
        host.values["Trade.TraderID"] = "T0001";
        host.values["Trade.Password"] = "888888";
        std::string error;
        ASSERT_TRUE(exchange.LoadData(std::string(JX_SOURCE_DIR) + "/Data", error)) << error;
        exchange.Connect(*host.Service("Trade"), *host.Service("Market"));
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        BeginLogin();
    }
    void TearDown() override {
        form.reset();
        EndLogin();
        LogManager().Flush();
        exchange.Disconnect();
        ReleaseShareInterfaces();
        UIColors = TUIColorSettings{};
        OrderFrameHandle = 0;
    }
    std::string CommonRoot() const { return dir.File("common") + "/JXModule/"; }
    std::string UserRoot() const { return dir.File("user") + "/JXModule/"; }

    // A board of that class, started; 1200 x 360 pixels unless told otherwise, so that every tab
    // fits.
    template <class TBoard> TBoard& MakeBoard(int width = 1200, int height = 360) {
        form = vcl::CreateOwnerless<vcl::TForm>();
        form->SetBounds(0, 0, width, height);
        auto* board = vcl::Create<TBoard>(form.get());
        board->SetParent(form.get());
        board->SetAlign(vcl::alClient);
        form->Show();
        board->InitOnce();
        Deliver();
        return *board;
    }
    // Hands the quotes the exchange pushed to the boards.
    static void Deliver() {
        while (win::ProcessPostedMessages() > 0) {
        }
    }
    // Pushes records of NAME=value pairs (byte 1 after each) as one quote packet.
    void Push(std::uint16_t command, const std::vector<std::string>& records,
              std::string_view returnCode = "00000") {
        std::string body;
        for (const std::string& r : records)
            body += r + '\x06';
        TSocketPacket packet(0, command);
        packet.SetReturnCode(returnCode);
        packet.WriteText(text::ToCodePage(body));
        host.Service("Market")->Push(packet);
        Deliver();
    }

    // What a board's grid shows: each row's cells joined by "|".
    static std::vector<std::string> Rows(const THvGrid& grid) {
        std::vector<std::string> rows;
        for (int r = 0; r < grid.RowCount(); ++r) {
            std::string line;
            for (int c = 0; c < grid.ColCount(); ++c)
                line += (c ? "|" : "") + std::string(grid.Cells(c, r));
            rows.push_back(line);
        }
        return rows;
    }
    // The keys (column 0) of the data rows shown.
    static std::vector<std::string> Keys(const THvGrid& grid) {
        std::vector<std::string> keys;
        for (int r = 1; r < grid.RowCount(); ++r)
            keys.emplace_back(grid.Cells(0, r));
        return keys;
    }
    // The view column of a caption; -1 when it does not show.
    static int Column(const THvGrid& grid, std::string_view caption) {
        for (int c = 0; c < grid.ColCount(); ++c)
            if (grid.Cells(c, 0) == caption)
                return c;
        return -1;
    }
    // The view row of a key; -1 when it does not show.
    static int RowOf(const THvGrid& grid, std::string_view key) {
        for (int r = 1; r < grid.RowCount(); ++r)
            if (grid.Cells(0, r) == key)
                return r;
        return -1;
    }
    // A click on a cell, as the user's mouse gives it.
    static void ClickCell(THvGrid& grid, int col, int row,
                          Qt::MouseButton button = Qt::LeftButton) {
        const vcl::TRect r = grid.CellRect(col, row);
        const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        vcltest::Click(grid, p.x(), p.y(), button);
        if (button == Qt::RightButton) {
            // the platform follows a right click with the context menu's request
            QContextMenuEvent menu(QContextMenuEvent::Mouse, p, grid.mapToGlobal(p));
            QApplication::sendEvent(&grid, &menu);
        }
    }
    static void DoubleClickCell(THvGrid& grid, int col, int row) {
        const vcl::TRect r = grid.CellRect(col, row);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        vcltest::Click(grid, x, y);
        vcltest::Mouse(grid, QEvent::MouseButtonDblClick, x, y);
        vcltest::Mouse(grid, QEvent::MouseButtonRelease, x, y);
    }
    // A click on the tab of that caption.
    static void ClickTab(n7::TN7FlatTabSet& tabs, std::string_view caption) {
        const long index = tabs.Tabs().IndexOf(caption);
        ASSERT_GE(index, 0) << caption;
        const vcl::TRect r = tabs.TabRect(static_cast<int>(index));
        ASSERT_FALSE(r.IsEmpty()) << caption << " is not placed";
        vcltest::Click(tabs, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

} // namespace boardtest
