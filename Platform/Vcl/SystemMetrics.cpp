/*
 * Answers scroll-bar size queries from a switch of fixed values, without asking the desktop.
 */
#include "Platform/Vcl/SystemMetrics.h"

namespace vcl {

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 17;
    default:
        return 0;
    }
}

} // namespace vcl
