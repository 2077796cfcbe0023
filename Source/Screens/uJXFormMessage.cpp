#include "Screens/uJXFormMessage.h"

TfrmJXMessage::TfrmJXMessage(vcl::TComponent* owner, bool dialog)
    : TfrmContainerBase(owner, dialog) {
    SetCaption("系统消息");
}
