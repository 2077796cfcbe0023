#pragma once
// The kit's combo box: the platform's combo box with the kit's flat frame, state colours and
// caption label, its own drop-down button, a typing search of its own (incremental in the
// drop-down-list styles, auto-completion in the edit style), a read-only mode and list events;
// TN7ComboBox adds Values, a key beside each item.

#include "Controls/N7_Edits.h"
#include "Platform/Vcl/ImgList.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Platform/Vcl/Timers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace n7 {

using TN7DeleteComboItemEvent = std::function<void(vcl::TComponent* sender, std::intptr_t item)>;

class TN7CustomComboBox : public TN7FramedControl<vcl::TCustomComboBox> {
    VCL_CLASS(TN7CustomComboBox, TN7FramedControl<vcl::TCustomComboBox>)
public:
    // Milliseconds after the last typed character that a list-style search starts afresh.
    static constexpr int SearchInterval = 1500;

    explicit TN7CustomComboBox(vcl::TComponent* owner);
    ~TN7CustomComboBox() override;

    // The kit's own completion in the edit style.
    bool AutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool value) { autoComplete_ = value; }
    // Typing that matches no item is typed as it is (else refused).
    bool AllowEdit() const { return allowEdit_; }
    void SetAllowEdit(bool value) { allowEdit_ = value; }
    bool BeepOnInvalidKey() const { return beepOnInvalidKey_; }
    void SetBeepOnInvalidKey(bool value) { beepOnInvalidKey_ = value; }
    // The completion keeps the letters as typed and adds the rest of the item.
    bool KeepSearchCase() const { return keepSearchCase_; }
    void SetKeepSearchCase(bool value) { keepSearchCase_ = value; }
    bool FlatButton() const { return flatButton_; }
    virtual void SetFlatButton(bool value);
    vcl::TColor FlatButtonColor() const { return flatButtonColor_; }
    virtual void SetFlatButtonColor(vcl::TColor value);
    bool FlatLook() const { return flatLook_; }
    virtual void SetFlatLook(bool value);
    // The dropped list's width; 0 is the control's.
    int DropDownWidth() const { return dropDownWidth_; }
    virtual void SetDropDownWidth(int value);
    // No typing, no clicks, no wheel, no pasting, and no drop-down arrow.
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool value);
    vcl::TCustomImageList* Images() const { return images_; }
    void SetImages(vcl::TCustomImageList* value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    // Switched on, the flat look comes with it.
    void SetFrameHotTrack(bool value) override;
    void SetItemHeight(int value) override;

    // The first item, from the top, that begins with the text (without regard to ASCII letter
    // case); -1 for none and for an empty text.
    virtual int FindPrefix(std::string_view text) const;
    // The item whose whole text it is, without regard to letter case; -1 for none.
    virtual int IndexOfItem(std::string_view text) const;
    // Sets Text without completing it.
    virtual void SetTextQuietly(std::string_view text);
    // The text the typing search has collected so far.
    const std::string& SearchText() const { return searchText_; }
    vcl::TTimer* SearchTimer() const { return searchTimer_; }

    // Answers the entered flag: focused from the control's enter to its exit, while its own list
    // is down too.
    bool Focused() const { return entered_; }

    vcl::TNotifyEvent OnMatch, OnNotInList, OnSelEndOk, OnSelEndCancel;
    TN7DeleteComboItemEvent OnDeleteItem;

    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    // Enter as Tab while the list is closed, the length limit, OnKeyPress, AutoDropDown.
    void KeyPress(char32_t& key) override;
    void DoEnter() override;
    void DoExit() override;
    bool DoMouseWheelDown(vcl::TShiftState shift, vcl::TPoint mousePos) override;
    bool DoMouseWheelUp(vcl::TShiftState shift, vcl::TPoint mousePos) override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    virtual void SignalInvalidKey();
    // Selects the first item the text begins with: the search text becomes the text, then the
    // click and change notifications and the key-press handling of `key`; a beep when none.
    virtual void IncrementalSearch(std::string_view text, char32_t& key);
    // Completes the typed text to the first item it begins with, the rest selected; false when
    // none. The key-press handling of `key` runs unless it ran for this key already.
    virtual bool MatchAndComplete(std::string_view text, char32_t& key, bool keyPressDone = false);
    virtual void DoDeleteItem(std::intptr_t item);
    virtual void DoMatch();
    virtual void DoNotInList();
    virtual void DoSelEndOk();
    virtual void DoSelEndCancel();

    bool StateFocused() const override { return entered_; }
    bool LabelFollowsVisibility() const override { return false; }
    void InvalidateFrame() override { RepaintFace(); }
    void FrameChanged() override { RepaintFace(); }
    void RedrawForState() override;

    void CharMessage(char32_t& ch) override;
    // Losing the keyboard focus ends the search.
    void KillFocus() override { searchText_.clear(); }
    bool AcceptMousePress(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void TextChanged() override;
    void SelEndOk() override;
    void SelEndCancel() override;
    void CloseUp() override;
    void DeleteItem(std::intptr_t data) override;
    void DrawItem(int index, vcl::TRect rect, vcl::TOwnerDrawState state) override;
    void PaintControl(vcl::TCanvas& canvas) override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    // The two typing paths: the list styles' own window and the edit style's field.
    void ListStyleChar(char32_t& ch);
    void EditStyleChar(char32_t& ch);
    void EditStyleKeyDown(std::uint16_t& key, vcl::TShiftState shift);
    void CompleteFromText();
    void SearchTimerTick();
    bool OwnerDrawn() const;

    bool autoComplete_ = true;
    bool allowEdit_ = true;
    bool beepOnInvalidKey_ = true;
    bool flatButton_ = true;
    vcl::TColor flatButtonColor_ = vcl::clWindow;
    bool flatLook_ = true;
    bool keepSearchCase_ = false;
    std::string searchText_;
    int dropDownWidth_ = 0;
    bool searchBusy_ = false;
    vcl::TTimer* searchTimer_ = nullptr;
    bool suppressCompletion_ = false;
    bool escClosedList_ = false;
    bool enterPressed_ = false;
    bool readOnly_ = false;
    bool systemKey_ = false;
    vcl::TCustomImageList* images_ = nullptr;
    vcl::TChangeLink imageLink_;
    int imageIndex_ = -1;
    bool entered_ = false;
};

// The kit combo box with a key beside each item: Values[i] belongs to Items[i].
class TN7ComboBox : public TN7CustomComboBox {
    VCL_CLASS(TN7ComboBox, TN7CustomComboBox)
public:
    explicit TN7ComboBox(vcl::TComponent* owner) : TN7CustomComboBox(owner) {}

    const std::vector<std::string>& Values() const { return values_; }
    virtual void SetValues(const std::vector<std::string>& values);
    // Appends the text to Items and the key to Values.
    void AddItemValue(std::string_view text, std::string_view key);
    // The key of item i: its Values entry when there is a non-empty one, else its text.
    virtual std::string GetValueAt(int index) const;
    // The key of the chosen item (even an empty one), or the text when no item is chosen.
    virtual std::string GetValue() const;
    // Chooses the first item whose key is the value (none when no key is), then the change
    // notification; nothing for the value already chosen.
    virtual void SetValue(std::string_view value) { ChooseValue(value, true); }
    std::string KeyValue() const { return GetValue(); }
    void SetKeyValue(std::string_view value) { SetValue(value); }

    void Change() override;
    void Click() override;

private:
    // Without `notify` the value is only remembered: one change of the box tells OnChange once.
    void ChooseValue(std::string_view value, bool notify);
    void ResyncValue();

    std::string value_;
    std::vector<std::string> values_;
    bool setting_ = false;
    bool resync_ = false;
};

} // namespace n7
