/*
 * Keeps a list of values parallel to the combo box's items, matched by index, so that a choice can
 * be read and set by value.
 */
#include "Platform/Vcl/RzCmboBx.h"

namespace vcl {

void TRzComboBox::AddItemValue(std::string_view item, std::string_view value) {
    // Brings the list level with the items first: if two items were added without values, they get
    // empty ones and the new value lands at index 2.
    values_.resize(static_cast<std::size_t>(Items().Count()));
    Items().Add(item);
    values_.emplace_back(value);
}

void TRzComboBox::ClearItemsValues() {
    Items().Clear();
    values_.clear();
}

std::string TRzComboBox::Value() const {
    const int index = ItemIndex();
    return index >= 0 && static_cast<std::size_t>(index) < values_.size()
               ? values_[static_cast<std::size_t>(index)]
               : std::string();
}

void TRzComboBox::SetValue(std::string_view value) {
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (text::SameText(values_[i], value)) {
            SetItemIndex(static_cast<int>(i));
            return;
        }
    SetItemIndex(-1);
}

} // namespace vcl
