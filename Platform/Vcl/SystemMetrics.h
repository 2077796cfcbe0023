#pragma once
// The platform's system sizes that control geometry is built on. They are fixed values, the same
// on every machine and under every Qt style, so that a layout computed from them holds.

namespace vcl {

enum : int {
    SM_CXVSCROLL = 2,  // width of a vertical scroll bar
    SM_CYHSCROLL = 3,  // height of a horizontal scroll bar
    SM_CYVSCROLL = 20, // height of a vertical scroll bar's arrow
    SM_CXHSCROLL = 21, // width of a horizontal scroll bar's arrow
};

// 17 for each of the scroll-bar sizes above; 0 for any other index.
int GetSystemMetrics(int index);

} // namespace vcl
