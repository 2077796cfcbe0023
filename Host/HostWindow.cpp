/*
 * Builds a main window around one module form and feeds its status bar from two sides: the host
 * sends status lines and full-screen switches through callbacks, while a one-second timer fetches
 * the status text and trading periods from the module frame. The callbacks capture the window, so
 * the destructor clears them. The window owns the main form, which has to be freed while the
 * layout still exists.
 */
#include "Host/HostWindow.h"

#include "Host/HostStandIn.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

HostWindow::HostWindow(HostStandIn& host) : host_(host) {
    central_ = new QWidget(this); // Qt parents free their children
    layout_ = new QVBoxLayout(central_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setCentralWidget(central_);
    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    systemStatus_ = new QLabel(this);
    systemStatus_->setObjectName(QStringLiteral("SystemStatus"));
    statusBar()->addPermanentWidget(systemStatus_);
    tradePeriods_ = new QLabel(this);
    tradePeriods_->setObjectName(QStringLiteral("TradePeriods"));
    statusBar()->addPermanentWidget(tradePeriods_);
    statusTimer_.setInterval(1000);
    connect(&statusTimer_, &QTimer::timeout, this, [this] { RefreshModuleStatus(); });
    setWindowTitle(QStringLiteral("jxhost"));
    resize(1024, 768);
    host_.onStatus = [this](std::string_view text, std::int32_t level) { SetStatus(text, level); };
    host_.onFullScreen = [this](bool on) { SetFullScreen(on); };
}

HostWindow::~HostWindow() {
    statusTimer_.stop();
    // The host is held by reference and can outlive the window; a callback left in place would
    // then run on a destroyed window.
    host_.onStatus = nullptr;
    host_.onFullScreen = nullptr;
    FreeMainForm();
}

bool HostWindow::ShowMainForm(const TFormClass* formClass) {
    if (!formClass)
        return false;
    // The earlier form goes first, so when CreateForm gives none the window stays empty and
    // MainForm() returns null.
    FreeMainForm();
    form_ = formClass->CreateForm(central_);
    if (!form_)
        return false;
    layout_->addWidget(form_.get());
    setWindowTitle(form_->windowTitle());
    connect(form_.get(), &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    form_->show();
    return true;
}

void HostWindow::FreeMainForm() {
    if (!form_)
        return;
    layout_->removeWidget(form_.get());
    form_.reset();
}

void HostWindow::ShowModuleStatus(com::ComPtr<IModuleFrame> frame) {
    frame_ = std::move(frame);
    // Starting at 0 makes the refresh below ask for the trading periods at once instead of up to a
    // minute later.
    ticks_ = 0;
    RefreshModuleStatus();
    if (frame_)
        statusTimer_.start();
    else
        statusTimer_.stop();
}

void HostWindow::RefreshModuleStatus() {
    if (!frame_)
        return;
    std::string text;
    frame_->RefreshStatusText(text);
    systemStatus_->setText(QString::fromStdString(text.empty() ? host_.SystemStatusText() : text));
    // The periods change seldom (the module keeps them once it has them): asked for at once, then
    // every minute.
    if (ticks_++ % 60 == 0) {
        std::string periods;
        frame_->GetTradeTimeText(periods);
        tradePeriods_->setText(QString::fromStdString(periods));
    }
}

QString HostWindow::SystemStatus() const {
    return systemStatus_->text();
}

QString HostWindow::TradePeriods() const {
    return tradePeriods_->text();
}

void HostWindow::SetStatus(std::string_view text, std::int32_t level) {
    // Level 1 alone counts as an error; other levels take the window's own text colour, which
    // undoes the red of an earlier error.
    statusError_ = level == 1;
    status_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    QPalette pal = status_->palette();
    pal.setColor(QPalette::WindowText,
                 statusError_ ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    status_->setPalette(pal);
}

QString HostWindow::StatusText() const {
    return status_->text();
}

void HostWindow::SetFullScreen(bool on) {
    if (on)
        showFullScreen();
    else
        showNormal();
}
