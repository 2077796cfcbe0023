/*
 * Opens the label's address on a click, after WebUrl has decided whether the text is a web
 * address; IsWebAddress asks the same function.
 */
#include "Platform/Vcl/RzURLLabel.h"

#include "Platform/Text/SysUtils.h"

#include <QDesktopServices>
#include <QUrl>

namespace vcl {

namespace {

QUrl WebUrl(std::string_view text) {
    const std::string trimmed = text::Trim(text);
    const QUrl url(QString::fromStdString(trimmed), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return {};
    return url;
}

} // namespace

TRzURLLabel::TRzURLLabel(TComponent* owner) : TCustomLabel(owner) {
    Font().SetColor(clBlue);
    Font().SetStyle(fsUnderline);
    setCursor(Qt::PointingHandCursor);
}

bool TRzURLLabel::OpenURL() const {
    const QUrl url = WebUrl(url_);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

void TRzURLLabel::Click() {
    // The address is read after the inherited click has run.
    TCustomLabel::Click();
    OpenURL();
}

bool IsWebAddress(std::string_view text) {
    return !WebUrl(text).isEmpty();
}

} // namespace vcl
