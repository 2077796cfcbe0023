#pragma once
// The stand-in's main window: the module's main form fills it, a status bar shows the host's
// status line (errors in red), the exchange's state and the module's trading periods, and it goes
// full screen when the module asks.

#include "Module/uHostIntf.h"

#include <QMainWindow>
#include <QTimer>

#include <string_view>

class QLabel;
class QVBoxLayout;
class HostStandIn;

class HostWindow final : public QMainWindow {
public:
    explicit HostWindow(HostStandIn& host);
    ~HostWindow() override;

    // Makes the main form from the class and shows it inside the window; false without a class.
    bool ShowMainForm(const TFormClass* formClass);
    // Frees the main form (before the module goes).
    void FreeMainForm();
    QWidget* MainForm() const { return form_.get(); }

    // From now on the status bar shows the exchange's state and the module's trading periods,
    // refreshed every second as a host does (the module recomputes its status text then).
    void ShowModuleStatus(com::ComPtr<IModuleFrame> frame);
    QString SystemStatus() const;
    QString TradePeriods() const;

    void SetStatus(std::string_view text, std::int32_t level);
    QString StatusText() const;
    bool StatusIsError() const { return statusError_; }
    void SetFullScreen(bool on);

private:
    HostStandIn& host_;
    QWidget* central_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    void RefreshModuleStatus();

    QLabel* status_ = nullptr;
    QLabel* systemStatus_ = nullptr;
    QLabel* tradePeriods_ = nullptr;
    com::ComPtr<IModuleFrame> frame_;
    QTimer statusTimer_;
    int ticks_ = 0;
    bool statusError_ = false;
    TFormPtr form_;
};
