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
    setWindowTitle(QStringLiteral("jxhost"));
    resize(1024, 768);
    host_.onStatus = [this](std::string_view text, std::int32_t level) { SetStatus(text, level); };
    host_.onFullScreen = [this](bool on) { SetFullScreen(on); };
}

HostWindow::~HostWindow() {
    host_.onStatus = nullptr;
    host_.onFullScreen = nullptr;
    FreeMainForm();
}

bool HostWindow::ShowMainForm(const TFormClass* formClass) {
    if (!formClass)
        return false;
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

void HostWindow::SetStatus(std::string_view text, std::int32_t level) {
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
