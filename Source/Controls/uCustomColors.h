#pragma once
// The colours of the grid painters, filter dialogs and bars (the keys that begin with cxGrid_),
// with their built-in values. Plain data: the painters read it and depend on nothing else.

#include "Platform/Vcl/Graphics.h"

#include <cstdint>

struct TCustomColors {
    vcl::TColor cxGrid_HeaderBorderColor = 0x323232;
    vcl::TColor cxGrid_DropDownButtonBorderColor = 0x2B2927;
    vcl::TColor cxGrid_DropDownButtonArrowColor = 0x8D8781;
    vcl::TColor cxGrid_SortingMarkArrowColor1 = 0xFFFFFF;
    vcl::TColor cxGrid_SortingMarkArrowColor2 = 0xFFFFFF;
    vcl::TColor cxGrid_GridBorderColor = 0x2B2927;
    vcl::TColor cxGrid_FooterSeparatorColor = 0x2B2927;
    vcl::TColor cxGrid_FooterFillColor = 0xD7962D;
    vcl::TColor cxGrid_ButtonSymbolColor = 0x000000;
    vcl::TColor cxGrid_ButtonHotColor = 0x2B2927;
    vcl::TColor cxGrid_ButtonPressedColor = 0x3D3936;
    vcl::TColor cxGrid_ButtonDefaultColor = 0x3D3936;
    vcl::TColor cxGrid_ButtonBorderNormalColor = 0x2B2927;
    vcl::TColor cxGrid_ButtonBorderDisabledColor = 0xD7962D;
    vcl::TColor cxGrid_ButtonBorderDefaultColor = 0xD7962D;
    vcl::TColor cxGrid_ButtonBorderOtherColor = 0x3D3936;
    vcl::TColor cxGrid_StatusBarBorderColor = 0xCA9874;
    vcl::TColor cxGrid_StatusBarColor1 = 0xFDE8D9;
    vcl::TColor cxGrid_StatusBarColor2 = 0xE6B490;
    std::int32_t cxGrid_ToolBarBackgroundStretchWidth = 15;
    vcl::TColor cxGrid_ToolBarBorderColor = 0xD7962D;
    vcl::TColor cxGrid_ScrollBarBack1 = 0x555553;
    vcl::TColor cxGrid_ScrollBarBack2 = 0x555553;
};

// The module's painter colours; the built-in values until LoadUIColors reads the skin.
extern TCustomColors CustomColors;
