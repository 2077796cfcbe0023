#pragma once
// The Raize combo box: the platform's combo box with a value beside each item, so that a screen
// shows captions and stores values.

#include "Platform/Vcl/StdCtrls.h"

#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class TRzComboBox : public TCustomComboBox {
    VCL_CLASS(TRzComboBox, TCustomComboBox)
public:
    explicit TRzComboBox(TComponent* owner) : TCustomComboBox(owner) {}

    // An item with its value.
    void AddItemValue(std::string_view item, std::string_view value);
    // The items and their values go.
    void ClearItemsValues();
    // The value of item i; empty past the values given.
    const std::vector<std::string>& Values() const { return values_; }
    // The value of the chosen item; empty with none.
    std::string Value() const;
    // Chooses the first item of that value (compared as the platform does, without regard to
    // case); none when no item has it.
    void SetValue(std::string_view value);

private:
    std::vector<std::string> values_;
};

} // namespace vcl
