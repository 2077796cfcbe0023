/*
 * Runs the QueryIOMoney query through the base frame and blanks the records that do not fit
 * DetailKind.
 */
#include "Screens/uJXFrameIOMoney.h"

#include "Module/uCommonFuncs.h"
#include "Platform/Text/SysUtils.h"

void TJXFrameIOMoney::InitFrame() {
    TJXFrameQueryBase::InitFrame();
    DetailKind = 0;
    SetQueryCode("QueryIOMoney");
}

void TJXFrameIOMoney::PrepareRow(std::string& record) {
    const std::string type = GetDelimitedValue("MTYPE", record, PairDelimiter);
    const auto is = [&](std::string_view t) { return text::SameText(type, t); };
    // Case is ignored, so "c" passes for kind 3; a DetailKind outside 0 to 3 blanks every record.
    const bool shown = DetailKind == 0 || (DetailKind == 1 && is("A")) ||
                       (DetailKind == 2 && is("B")) || (DetailKind == 3 && (is("C") || is("D")));
    if (!shown)
        record.clear();
}
