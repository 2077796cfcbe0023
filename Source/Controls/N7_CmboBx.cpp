/*
 * Gives a combo box as-you-type search, read-only handling and its own painting, plus a variant
 * that pairs each item with a stored value. Characters enter through CharMessage: styles without
 * an edit field search the list and forget the typed text on a timer, while the drop-down style
 * completes inside the edit field and selects the added tail. Both share searchText_, which
 * KeyDown, mouse presses and clipboard actions reset or reload before the next character arrives.
 * suppressCompletion_ keeps text set by the code from completing again, and TextChanged clears it
 * after every change. TN7ComboBox hooks Click and Change so that value_ follows the chosen item.
 */
#include "Controls/N7_CmboBx.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Win/SystemMetrics.h"

#include <algorithm>

namespace n7 {

using namespace vcl;

namespace {

// Texts count and cut in characters (a Chinese character is one), never inside one.
bool IsContinuation(char c) {
    // UTF-8 continuation bytes have the bit form 10xxxxxx; any other byte starts a character.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counting the starting bytes gives the character count: E4 B8 AD has one starting byte and two
// continuation bytes, so it counts as 1.
int CharCount(std::string_view s) {
    return static_cast<int>(
        std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// The byte offset of character `index` (the end for one past the last).
std::size_t ByteOf(std::string_view s, int index) {
    // Each round steps over one starting byte and its continuation bytes. In a text of one 1-byte,
    // one 3-byte and one 1-byte character, index 2 gives offset 4. An index beyond the end gives
    // the size, so callers may pass ranges that are too long.
    std::size_t i = 0;
    for (int n = 0; i < s.size() && n < index; ++n)
        do
            ++i;
        while (i < s.size() && IsContinuation(s[i]));
    return i;
}

// Positions are in characters, as the edit field's selection is used here. Both ends are clamped
// by ByteOf, so erasing beyond the end removes what is there and a start at the end removes
// nothing.
void EraseChars(std::string& s, int from, int count) {
    const std::size_t a = ByteOf(s, from);
    const std::size_t b = ByteOf(s, from + count);
    s.erase(a, b - a);
}

void RemoveLastChar(std::string& s) {
    if (!s.empty())
        EraseChars(s, CharCount(s) - 1, 1);
}

// Encodes one code point as one to four bytes. U+4E2D takes the three-byte branch: E0|4 = E4,
// 80|38 = B8, 80|2D = AD.
std::string Utf8Of(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

// Only A to Z are folded; all other bytes must be equal. Folding never changes a length, so a
// matching prefix covers the same number of characters in the item as in the typed text, which the
// completion relies on when it cuts the item.
bool StartsWithText(std::string_view s, std::string_view prefix) {
    if (prefix.size() > s.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (fold(s[i]) != fold(prefix[i]))
            return false;
    }
    return true;
}

// Typed characters the searches take: everything from the blank on but Delete.
bool IsSearchChar(char32_t ch) {
    return ch >= 32 && ch != 127;
}

} // namespace

// The timer starts disabled and is first enabled by a typed character in ListStyleChar; its tick
// ends the running search. The image link repaints the face when the attached list reports a
// change.
TN7CustomComboBox::TN7CustomComboBox(TComponent* owner) : TN7FramedControl<TCustomComboBox>(owner) {
    searchTimer_ = vcl::Create<TTimer>(this);
    searchTimer_->SetEnabled(false);
    searchTimer_->SetInterval(SearchInterval);
    searchTimer_->SetOnTimer([this](TComponent*) { SearchTimerTick(); });
    imageLink_.OnChange = [this](TComponent*) { RepaintFace(); };
}

// Unhooks imageLink_ from the list while the link still exists, since the list may outlive this
// control.
TN7CustomComboBox::~TN7CustomComboBox() {
    SetImages(nullptr);
}

// Settings --------------------------------------------------------------------------------------

void TN7CustomComboBox::SetFlatButton(bool value) {
    if (value == flatButton_)
        return;
    flatButton_ = value;
    RepaintFace();
}

void TN7CustomComboBox::SetFlatButtonColor(TColor value) {
    if (value == flatButtonColor_)
        return;
    flatButtonColor_ = value;
    RepaintFace();
}

void TN7CustomComboBox::SetFlatLook(bool value) {
    if (value == flatLook_)
        return;
    flatLook_ = value;
    RepaintFace();
}

// The hot frame colour is painted only in the flat look, so hot tracking switches that look on.
// Turning hot tracking off leaves the flat look as it is.
void TN7CustomComboBox::SetFrameHotTrack(bool value) {
    TN7FramedControl<TCustomComboBox>::SetFrameHotTrack(value);
    if (value)
        SetFlatLook(true);
}

void TN7CustomComboBox::SetDropDownWidth(int value) {
    if (value == dropDownWidth_)
        return;
    dropDownWidth_ = value;
    SetDroppedWidth(value);
}

// The edit field gets its own read-only state where there is one; the key, mouse and wheel
// handlers test readOnly_ themselves. The repaint is needed because a read-only control shows no
// drop-down glyph.
void TN7CustomComboBox::SetReadOnly(bool value) {
    if (value == readOnly_)
        return;
    readOnly_ = value;
    if (HasEditField())
        SetEditReadOnly(value);
    RepaintFace();
}

// The old list must be released before images_ is overwritten, or it would keep its link to this
// control. The free notification lets Notification drop the pointer when the list is destroyed
// first.
void TN7CustomComboBox::SetImages(TCustomImageList* value) {
    if (value == images_)
        return;
    if (images_) {
        images_->UnRegisterChanges(&imageLink_);
        images_->RemoveFreeNotification(this);
    }
    images_ = value;
    if (images_) {
        images_->RegisterChanges(&imageLink_);
        images_->FreeNotification(this);
    }
    RepaintFace();
}

void TN7CustomComboBox::SetImageIndex(int value) {
    if (value == imageIndex_)
        return;
    imageIndex_ = value;
    RepaintFace();
}

bool TN7CustomComboBox::OwnerDrawn() const {
    return Style() == csOwnerDrawFixed || Style() == csOwnerDrawVariable;
}

// Outside the owner-drawn styles a new height is ignored without notice.
void TN7CustomComboBox::SetItemHeight(int value) {
    if (OwnerDrawn() && value != ItemHeight())
        TN7FramedControl<TCustomComboBox>::SetItemHeight(value);
}

void TN7CustomComboBox::Notification(TComponent* component, TOperation operation) {
    TN7FramedControl<TCustomComboBox>::Notification(component, operation);
    if (operation == opRemove && component == images_) {
        images_ = nullptr;
        RepaintFace();
    }
}

// Look-ups ---------------------------------------------------------------------------------------

int TN7CustomComboBox::FindPrefix(std::string_view text) const {
    // The first match in list order wins: with Apple and Apricot, "ap" gives 0 and "apr" gives 1.
    // An empty text has to be refused here, since StartsWithText would accept it for the first
    // item.
    if (text.empty())
        return -1;
    const std::vector<std::string>& items = Items().Strings();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (StartsWithText(items[i], text))
            return static_cast<int>(i);
    return -1;
}

int TN7CustomComboBox::IndexOfItem(std::string_view text) const {
    return Items().IndexOf(text);
}

// With autoComplete_ off during the call, TextChanged does not extend the new text to a matching
// item.
void TN7CustomComboBox::SetTextQuietly(std::string_view text) {
    if (text == vcl::TControl::Text())
        return;
    const TScopedValue quiet(autoComplete_, false);
    SetText(text);
}

void TN7CustomComboBox::SignalInvalidKey() {
    if (beepOnInvalidKey_)
        vcl::MessageBeep();
}

// The two searches -------------------------------------------------------------------------------

void TN7CustomComboBox::IncrementalSearch(std::string_view text, char32_t& key) {
    // A text without a match beeps and leaves both the selection and searchText_ alone, so one
    // wrong letter does not spoil the search so far. The key-press handling comes last and is not
    // reached on a miss.
    const int index = FindPrefix(text);
    if (index < 0) {
        SignalInvalidKey();
        return;
    }
    SetItemIndex(index);
    // The text may be a view of searchText_ itself, so it must not be read after this assignment.
    searchText_ = std::string(text);
    Click();
    Change();
    KeyPressHandling(key);
}

// Answers false, with nothing changed, when no item starts with the text. Otherwise it fills the
// field and selects the part the user did not type: "be" with the item Berlin leaves the caret at
// 2 and selects 4 characters, so the next letter replaces the tail. Callers that have already run
// the key-press handling for this character pass keyPressDone, which keeps it from running twice.
bool TN7CustomComboBox::MatchAndComplete(std::string_view text, char32_t& key, bool keyPressDone) {
    const int index = FindPrefix(text);
    if (index < 0)
        return false;
    const std::string item = Items().Get(index);
    if (keepSearchCase_) {
        // The typed letters stay as they are; the item adds the rest.
        suppressCompletion_ = true;
        // For "be" and Berlin this yields "berlin". The flag keeps TextChanged from completing
        // this text again; it is reset below as well, in case no text change was reported.
        SetText(std::string(text) + item.substr(ByteOf(item, CharCount(text))));
        suppressCompletion_ = false;
    } else {
        // Going through -1 makes this a change of index even if the item was already current.
        SetItemIndex(-1);
        SetItemIndex(index);
    }
    Click();
    Change();
    if (!keyPressDone)
        KeyPressHandling(key);
    const int typed = CharCount(text);
    SetSelStart(typed);
    SetSelLength(CharCount(vcl::TControl::Text()) - typed);
    DoMatch();
    return true;
}

// A tick that arrives while a character is still being searched is passed over with the timer left
// on, so a later tick ends the search.
void TN7CustomComboBox::SearchTimerTick() {
    if (searchBusy_)
        return;
    searchTimer_->SetEnabled(false);
    searchText_.clear();
}

// The private search needs either a pure list or the csDropDown style with completion on; other
// edit styles, and completion switched off, leave the character to the inherited handling.
void TN7CustomComboBox::CharMessage(char32_t& ch) {
    if (!HasEditField())
        ListStyleChar(ch);
    else if (autoComplete_ && Style() == csDropDown)
        EditStyleChar(ch);
    else
        TN7FramedControl<TCustomComboBox>::CharMessage(ch);
}

// Search for styles without an edit field. The characters it deals with are set to 0 on the way
// out, so nothing further acts on them.
void TN7CustomComboBox::ListStyleChar(char32_t& ch) {
    if (readOnly_) {
        ch = 0;
        return;
    }
    if (ch == 8) {
        if (searchText_.empty()) {
            SignalInvalidKey();
            IncrementalSearch("", ch);
        } else {
            // Backspace shortens the search and looks again from the top of the list: "apr"
            // becomes "ap" and selects the first item starting with that. When the last character
            // goes, the first item is chosen.
            RemoveLastChar(searchText_);
            if (!searchText_.empty()) {
                IncrementalSearch(searchText_, ch);
            } else {
                SetItemIndex(0);
                Click();
                Change();
                searchText_.clear();
                KeyPressHandling(ch);
            }
        }
        ch = 0;
    } else if (ch == 27) {
        // KeyDown notes an Esc pressed while the list was open. The character that follows then
        // only uses up that note, and the selection stays; otherwise Esc goes back to the first
        // item.
        if (escClosedList_) {
            escClosedList_ = false;
        } else {
            SetItemIndex(0);
            Click();
            Change();
        }
        ch = 0;
    } else if (IsSearchChar(ch)) {
        // The notifications inside IncrementalSearch run foreign handlers; the busy mark keeps a
        // timer tick during them from clearing the search.
        const TScopedValue busy(searchBusy_, true);
        const std::string text = searchText_ + Utf8Of(ch);
        IncrementalSearch(text, ch);
        // Switching off and on restarts the interval, so the pause is measured from the last
        // character, matched or not.
        searchTimer_->SetEnabled(false);
        searchTimer_->SetEnabled(true);
        ch = 0;
    } else {
        TN7FramedControl<TCustomComboBox>::CharMessage(ch);
    }
}

// Works on a copy of the search text and the field's selection, and decides whether the character
// is completed here, refused, or passed to the inherited handling.
void TN7CustomComboBox::EditStyleChar(char32_t& ch) {
    // EditStyleKeyDown marked this character as coming from an Alt combination; it is no search
    // input.
    if (systemKey_) {
        systemKey_ = false;
        TN7FramedControl<TCustomComboBox>::CharMessage(ch);
        return;
    }
    if (readOnly_) {
        if (ch == 3) // Ctrl+C still copies
            TN7FramedControl<TCustomComboBox>::CharMessage(ch);
        else
            ch = 0;
        return;
    }
    std::string copy = searchText_;
    const int start = SelStart();
    const int length = SelLength();
    switch (ch) {
    case 8: {
        bool keyPressDone = false;
        if (copy.empty()) {
            SignalInvalidKey();
        } else {
            // The caret stands at or behind the end of the typed part, so its last character goes.
            // With Berlin completed from "Be", start is 2 and the search becomes "B", which
            // completes to Berlin again with 5 characters selected. A caret further left removes
            // the selection or the character before it, if editing is allowed.
            if (start >= CharCount(copy)) {
                RemoveLastChar(copy);
            } else if (length > 0 && allowEdit_) {
                EraseChars(copy, start, length);
                SetItemIndex(-1); // the edit field empties
                SetSelStart(start);
            } else if (allowEdit_ && start > 0) {
                EraseChars(copy, start - 1, 1);
            }
            if (copy.empty()) {
                // The search emptied: no item, and the notifications of that change. (One
                // notice per change: the completion below, or the platform's typing, tells
                // OnChange of the others.)
                SetItemIndex(-1);
                // With the typed case kept, the field was filled as plain text rather than through
                // an item, so dropping the index alone need not empty it.
                if (keepSearchCase_)
                    SetText("");
                searchText_.clear();
                Click();
                Change();
                KeyPressHandling(ch);
                keyPressDone = true;
            }
        }
        searchText_ = copy;
        // The key-press handling above may have dropped the key.
        if (ch == 0)
            return;
        // An emptied search matches nothing, and keyPressDone then keeps the Backspace from being
        // handled again by the platform.
        if (MatchAndComplete(searchText_, ch, keyPressDone))
            ch = 0;
        else if (!keyPressDone)
            TN7FramedControl<TCustomComboBox>::CharMessage(ch); // the platform deletes
        return;
    }
    case 13:
        // Tells the next CompleteFromText to keep the current search text instead of reading the
        // whole field.
        enterPressed_ = true;
        TN7FramedControl<TCustomComboBox>::CharMessage(ch);
        return;
    case 22:
    case 24:
        if (!allowEdit_) {
            ch = 0;
            return;
        }
        // Runs before the clipboard action so that a handler can stop it; ch is tested again below
        // because the handler may have changed or cleared it.
        KeyPressHandling(ch);
        if (ch == 22)
            PasteFromClipboard();
        else if (ch == 24)
            CutToClipboard();
        ch = 0;
        return;
    case 27:
        // With the list open Esc belongs to the platform. With it closed, Esc clears both the
        // choice and the search.
        if (DroppedDown()) {
            TN7FramedControl<TCustomComboBox>::CharMessage(ch);
            return;
        }
        SetItemIndex(-1);
        searchText_.clear();
        Click();
        Change();
        KeyPressHandling(ch);
        ch = 0;
        return;
    default:
        break;
    }
    if (!IsSearchChar(ch)) {
        TN7FramedControl<TCustomComboBox>::CharMessage(ch);
        return;
    }
    // Runs before any text is changed, because the handler may replace the character, and the
    // replacement is what gets searched.
    KeyPressHandling(ch);
    if (!IsSearchChar(ch))
        return; // changed or dropped by the key-press handling: it goes on as it is
    // The completed tail is selected but is not part of the search text. With "Be" typed and
    // Berlin shown, erasing from 2 removes nothing, and "r" inserted at 2 gives "Ber". A selection
    // inside the typed part is really replaced.
    if (length > 0)
        EraseChars(copy, start, length);
    const std::string saved = copy;
    const std::size_t at = ByteOf(copy, start);
    copy.insert(at, Utf8Of(ch));
    searchText_ = copy;
    if (MatchAndComplete(searchText_, ch, true)) {
        ch = 0;
        return;
    }
    if (allowEdit_) {
        // Nothing matches: the text the user typed so far, then the character as typed.
        suppressCompletion_ = true;
        // Drops the completed tail first: with Berlin shown for "Be", typing "x" sets the field
        // back to "Be" and then types the letter at the old caret.
        SetText(saved);
        suppressCompletion_ = false;
        SetSelStart(start);
        TypeChar(ch);
    } else {
        SignalInvalidKey();
        // The field was not touched, so the search returns to the text before this character.
        searchText_ = saved;
        ch = 0;
    }
}

void TN7CustomComboBox::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (!HasEditField()) {
        // Noted before the inherited handling can close the list; ListStyleChar reads it when the
        // Esc character arrives.
        if (key == VK_ESCAPE && DroppedDown())
            escClosedList_ = true;
        if (readOnly_) {
            key = 0;
            return;
        }
        // The key codes from VK_PRIOR to VK_DOWN are contiguous: Page Up, Page Down, End, Home and
        // the four arrows. They move the selection themselves, so the next letter starts a new
        // search.
        if (key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN))
            searchText_.clear();
        TN7FramedControl<TCustomComboBox>::KeyDown(key, shift);
        return;
    }
    if (autoComplete_ && Style() == csDropDown) {
        EditStyleKeyDown(key, shift);
        return;
    }
    TN7FramedControl<TCustomComboBox>::KeyDown(key, shift);
}

// Runs before the matching character message and prepares the search text and flags that
// EditStyleChar uses. A key set to 0 goes no further.
void TN7CustomComboBox::EditStyleKeyDown(std::uint16_t& key, TShiftState shift) {
    systemKey_ = false;
    if ((shift & ssAlt) || key == VK_MENU) {
        // A system key (Alt with a key): only F4 passes while read-only.
        systemKey_ = true;
        if (readOnly_ && key != VK_F4) {
            key = 0;
            return;
        }
        TN7FramedControl<TCustomComboBox>::KeyDown(key, shift);
        return;
    }
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        // These keys choose another item, and the text change this causes must not be completed as
        // if it had been typed.
        suppressCompletion_ = true;
        searchText_.clear();
        if (readOnly_) {
            key = 0;
            return;
        }
        break;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        // Once the caret moves, the whole field counts as typed, including a tail that had been
        // completed.
        searchText_ = vcl::TControl::Text();
        break;
    case VK_INSERT:
        if (!allowEdit_ || readOnly_) {
            key = 0;
            return;
        }
        if (shift & ssShift) {
            // Shift+Insert pastes, then completes.
            TN7FramedControl<TCustomComboBox>::KeyDown(key, shift);
            // The inherited handling gives a key handler the chance to clear the key and so
            // prevent the paste.
            if (key != 0)
                PasteFromClipboard();
            key = 0;
            return;
        }
        break;
    case VK_DELETE: {
        if (shift & ssShift) { // Shift+Delete cuts
            if (allowEdit_ && !readOnly_) {
                TN7FramedControl<TCustomComboBox>::KeyDown(key, shift);
                if (key != 0)
                    CutToClipboard();
            }
            key = 0;
            return;
        }
        const std::string text = vcl::TControl::Text();
        // Without editing, the field may be emptied as a whole but not in part.
        const bool allSelected = SelLength() > 0 && SelLength() == CharCount(text);
        searchText_ = text;
        // Predicts the text after the platform's delete: the selection, or one character after the
        // caret. "Berlin" with the caret at 2 becomes "Belin"; at the end nothing is removed.
        EraseChars(searchText_, SelStart(), std::max(SelLength(), 1));
        if (!allowEdit_ && !allSelected) {
            key = 0;
            return;
        }
        break;
    }
    case VK_F4:
        if (readOnly_) {
            key = 0;
            return;
        }
        break;
    default:
        break;
    }
    TN7FramedControl<TCustomComboBox>::KeyDown(key, shift);
}

void TN7CustomComboBox::KeyPress(char32_t& key) {
    // Enter moves on like Tab only while the list is closed; with it open, Enter keeps its usual
    // meaning there.
    if (TabOnEnter() && key == U'\r' && !DroppedDown()) {
        key = 0;
        PostKeyDown(VK_TAB);
        return;
    }
    // The limit is compared with the length in the code page, not in characters, so a character
    // that takes two bytes there counts twice. With a selection the test is passed over, as typing
    // replaces text.
    if (Style() == csDropDown && key >= 32 && MaxLength() > 0 && SelLength() == 0 &&
        text::ToCodePage(vcl::TControl::Text()).size() >= static_cast<std::size_t>(MaxLength())) {
        vcl::MessageBeep();
        key = 0;
        return;
    }
    TCustomComboBox::KeyPress(key);
    // Backspace, Esc and a dropped key leave the list as it is. Tab closes it, and other keys open
    // it if it is closed.
    if (key == 0 || key == 8 || key == 27 || !AutoDropDown())
        return;
    if (key == U'\t')
        SetDroppedDown(false);
    else if (!DroppedDown())
        SetDroppedDown(true);
}

void TN7CustomComboBox::CutToClipboard() {
    if (!allowEdit_ || readOnly_)
        return;
    TN7FramedControl<TCustomComboBox>::CutToClipboard();
    // What is left completes again.
    char32_t none = 0;
    // The search is reloaded from the field because the cut bypassed the character handling. The
    // zero key and the done mark keep the completion from raising a key press.
    searchText_ = vcl::TControl::Text();
    MatchAndComplete(searchText_, none, true);
}

void TN7CustomComboBox::PasteFromClipboard() {
    if (!allowEdit_ || readOnly_)
        return;
    TN7FramedControl<TCustomComboBox>::PasteFromClipboard();
    char32_t none = 0;
    searchText_ = vcl::TControl::Text();
    MatchAndComplete(searchText_, none, true);
}

bool TN7CustomComboBox::AcceptMousePress(TMouseButton button, TShiftState shift, int x, int y) {
    // Refusing the left press keeps a read-only control from reacting to it.
    if (button == mbLeft && readOnly_)
        return false;
    // A click may move the caret, so the whole field becomes the basis of the next search, as with
    // the arrow keys.
    if (button == mbLeft && Style() == csDropDown)
        searchText_ = vcl::TControl::Text();
    return TN7FramedControl<TCustomComboBox>::AcceptMousePress(button, shift, x, y);
}

// Suppression covers one text change: the flag is cleared here whether or not it was needed. While
// the list is open the text is not completed.
void TN7CustomComboBox::TextChanged() {
    TN7FramedControl<TCustomComboBox>::TextChanged();
    if (autoComplete_ && !suppressCompletion_ && !DroppedDown())
        CompleteFromText();
    suppressCompletion_ = false;
}

// Completes after a text change that did not come through EditStyleChar. Unlike MatchAndComplete,
// it calls neither Click, Change nor DoMatch itself.
void TN7CustomComboBox::CompleteFromText() {
    if (Style() != csDropDown)
        return;
    if (enterPressed_)
        enterPressed_ = false;
    else
        searchText_ = vcl::TControl::Text();
    const int index = FindPrefix(searchText_);
    if (index < 0)
        return;
    SetItemIndex(index);
    const int typed = CharCount(searchText_);
    SetSelStart(typed);
    SetSelLength(CharCount(Items().Get(index)) - typed);
}

// Focus, wheel and the list -----------------------------------------------------------------------

void TN7CustomComboBox::DoEnter() {
    TCustomComboBox::DoEnter();
    entered_ = true;
    SetFrameState(false, true);
}

void TN7CustomComboBox::DoExit() {
    TCustomComboBox::DoExit();
    entered_ = false;
    SetFrameState(false, false);
    const std::string text = vcl::TControl::Text();
    // The entire text must be an item; a prefix is not enough, so "Ber" is reported even if Berlin
    // is in the list.
    if (Style() == csDropDown && !text.empty() && IndexOfItem(text) < 0)
        DoNotInList();
}

bool TN7CustomComboBox::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    // A read-only control reports the wheel as handled, so its choice cannot be changed that way.
    if (TN7FramedControl<TCustomComboBox>::DoMouseWheelDown(shift, mousePos) || readOnly_)
        return true;
    if (DroppedDown()) {
        SetTopIndex(TopIndex() + static_cast<int>(win::WheelScrollLines()));
        return true;
    }
    // From no item (-1) this moves to item 0. At the last item, or with an empty list, nothing
    // changes and nothing is told.
    if (ItemIndex() < Items().Count() - 1) {
        SetItemIndex(ItemIndex() + 1);
        Click();
        Change();
    }
    return true;
}

bool TN7CustomComboBox::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    if (TN7FramedControl<TCustomComboBox>::DoMouseWheelUp(shift, mousePos) || readOnly_)
        return true;
    if (DroppedDown()) {
        SetTopIndex(std::max(0, TopIndex() - static_cast<int>(win::WheelScrollLines())));
        return true;
    }
    // From no item the first one is chosen, and told like any other choice.
    const int next = std::max(0, ItemIndex() - 1);
    if (Items().Count() > 0 && next != ItemIndex()) {
        SetItemIndex(next);
        Click();
        Change();
    }
    return true;
}

void TN7CustomComboBox::RedrawForState() {
    // Focus and hover alter the face only with a flat button or hot tracking. While the list is
    // open the repaint is left out; CloseUp makes up for it.
    if ((flatButton_ || FrameHotTrack()) && !DroppedDown())
        RepaintFace();
}

void TN7CustomComboBox::SelEndOk() {
    // The text change brought by the accepted item must not start another completion.
    suppressCompletion_ = true;
    DoSelEndOk();
}

void TN7CustomComboBox::SelEndCancel() {
    DoSelEndCancel();
}

void TN7CustomComboBox::CloseUp() {
    TN7FramedControl<TCustomComboBox>::CloseUp();
    RepaintFace();
}

void TN7CustomComboBox::DeleteItem(std::intptr_t data) {
    DoDeleteItem(data);
}

void TN7CustomComboBox::DoDeleteItem(std::intptr_t item) {
    if (OnDeleteItem)
        OnDeleteItem(this, item);
}

void TN7CustomComboBox::DoMatch() {
    if (OnMatch)
        OnMatch(this);
}

void TN7CustomComboBox::DoNotInList() {
    if (OnNotInList)
        OnNotInList(this);
}

void TN7CustomComboBox::DoSelEndOk() {
    if (OnSelEndOk)
        OnSelEndOk(this);
}

void TN7CustomComboBox::DoSelEndCancel() {
    if (OnSelEndCancel)
        OnSelEndCancel(this);
}

// Painting ----------------------------------------------------------------------------------------

void TN7CustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    c.Brush().SetColor(Color());
    const bool selected = state & odSelected;
    if (index >= 0) {
        if (selected) {
            c.Brush().SetColor(clHighlight);
            c.Font().SetColor(clHighlightText);
        }
        // Drawn after the colours are set, so that it uses them, and before the dotted frame,
        // which would otherwise be painted over.
        TN7FramedControl<TCustomComboBox>::DrawItem(index, rect, state);
        if (selected)
            PaintDottedFrame(c, rect);
    } else if (selected) {
        PaintDottedFrame(c, rect);
    } else {
        c.FillRect(rect);
    }
}

// The inherited painting comes first and the flat parts are laid over it, so a control with
// neither flat option keeps the inherited face.
void TN7CustomComboBox::PaintControl(TCanvas& canvas) {
    TN7FramedControl<TCustomComboBox>::PaintControl(canvas);
    const TRect client = ClientRect();
    const int scrollWidth = win::GetSystemMetrics(win::SM_CXVSCROLL);
    // The button area, two pixels inside the edge: at width 100 and a scroll bar width of 17 it
    // spans 81 to 98.
    const TRect strip = Rect(Width() - scrollWidth - 2, 2, Width() - 2, Height() - 2);
    if (flatLook_)
        PaintBevelRings(canvas, client, Color(), Color(), AllSides, 2);
    const bool dropped = DroppedDown();
    const auto drawImage = [&](bool pressedOffset) {
        const int shift = pressedOffset && dropped ? 1 : 0;
        // Centres the image in the strip. At control height 24 the strip is 20 high from 2, so a
        // 16-pixel image starts at 4, or at 5 while the list is open.
        const int y = strip.Top + (strip.Height() - images_->Height()) / 2 + shift;
        images_->Draw(canvas, strip.Left + 1 + shift, y, imageIndex_, Enabled());
    };
    // An index outside the list falls back to the drawn arrow.
    const bool image = images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count();
    if (readOnly_) {
        // Filling the strip hides the button, as a read-only list cannot be opened by mouse.
        canvas.Brush().SetColor(Color());
        canvas.FillRect(strip);
    } else if (flatButton_) {
        if (StateFocused() || MouseOver()) {
            canvas.Brush().SetColor(flatButtonColor_);
            canvas.FillRect(strip);
            PaintFrameLines(canvas, strip, flatButtonColor_);
            if (image)
                drawImage(true);
            else
                PaintDropDownGlyph(canvas, strip, false, Enabled(), dropped);
        } else {
            canvas.Brush().SetColor(Color());
            canvas.FillRect(strip);
            if (image)
                drawImage(false);
            else
                PaintDropDownGlyph(canvas, strip, false, Enabled(), false);
        }
    }
    // Drawn last so that neither the rings nor the strip cover the frame.
    if (flatLook_)
        PaintFrameLines(canvas, client, FrameHot() ? FrameHotColor() : FrameColor(), FrameSides());
}

// Names are compared without regard to case, and those not known here go to the base class. Flags
// come back as 0 or 1.
std::optional<std::int64_t> TN7CustomComboBox::GetOrdProp(std::string_view name) const {
    using text::SameText;
    if (SameText(name, "AutoComplete"))
        return autoComplete_;
    if (SameText(name, "AllowEdit"))
        return allowEdit_;
    if (SameText(name, "BeepOnInvalidKey"))
        return beepOnInvalidKey_;
    if (SameText(name, "FlatButtonColor"))
        return flatButtonColor_;
    if (SameText(name, "KeepSearchCase"))
        return keepSearchCase_;
    if (SameText(name, "DropDownWidth"))
        return dropDownWidth_;
    if (SameText(name, "ReadOnly"))
        return readOnly_;
    if (SameText(name, "ImageIndex"))
        return imageIndex_;
    return TN7FramedControl<TCustomComboBox>::GetOrdProp(name);
}

bool TN7CustomComboBox::SetOrdProp(std::string_view name, std::int64_t value) {
    using text::SameText;
    // Values go through the setters, so repaints and other side effects happen as with a direct
    // call. Any nonzero number switches a flag on, and false can come only from the base class.
    if (SameText(name, "AutoComplete"))
        SetAutoComplete(value != 0);
    else if (SameText(name, "AllowEdit"))
        SetAllowEdit(value != 0);
    else if (SameText(name, "BeepOnInvalidKey"))
        SetBeepOnInvalidKey(value != 0);
    else if (SameText(name, "FlatButtonColor"))
        SetFlatButtonColor(static_cast<TColor>(value));
    else if (SameText(name, "KeepSearchCase"))
        SetKeepSearchCase(value != 0);
    else if (SameText(name, "DropDownWidth"))
        SetDropDownWidth(static_cast<int>(value));
    else if (SameText(name, "ReadOnly"))
        SetReadOnly(value != 0);
    else if (SameText(name, "ImageIndex"))
        SetImageIndex(static_cast<int>(value));
    else
        return TN7FramedControl<TCustomComboBox>::SetOrdProp(name, value);
    return true;
}

// TN7ComboBox -------------------------------------------------------------------------------------

std::string TN7ComboBox::GetValueAt(int index) const {
    // A missing or empty value falls back to the item's own text. With items Red and Blue and
    // values "R" and "", index 0 gives "R", index 1 gives "Blue" and index 2 an empty string.
    if (index >= 0 && index < static_cast<int>(values_.size()) &&
        !values_[static_cast<std::size_t>(index)].empty())
        return values_[static_cast<std::size_t>(index)];
    if (index >= 0 && index < Items().Count())
        return Items().Get(index);
    return {};
}

std::string TN7ComboBox::GetValue() const {
    const std::string text = vcl::TControl::Text();
    // With an edit field the text decides, not the index, because the user may have typed an
    // item's name without choosing it. Text that is no item, or has no value beside it, is
    // returned as it is.
    const int index = !HasEditField() ? ItemIndex() : text.empty() ? -1 : IndexOfItem(text);
    if (index >= 0 && index < static_cast<int>(values_.size()))
        return values_[static_cast<std::size_t>(index)];
    return text;
}

// Selects the first item with this value, so later duplicates are never chosen. An unknown value
// clears the selection but is still kept in value_.
void TN7ComboBox::ChooseValue(std::string_view value, bool notify) {
    if (value == value_ && !resync_)
        return;
    {
        // Mutes the Click and Change overrides while the index is set. The block must end before
        // the Change below, which would otherwise return at once.
        const TScopedValue setting(setting_, true);
        int found = -1;
        for (int i = 0; i < Items().Count() && found < 0; ++i)
            if (GetValueAt(i) == value)
                found = i;
        SetItemIndex(found);
    }
    value_ = std::string(value);
    if (notify)
        Change();
}

void TN7ComboBox::Change() {
    if (setting_ || resync_)
        return;
    // The index is read after the inherited notification, since a handler may have moved the
    // selection. Without an item value_ keeps its last content.
    TN7CustomComboBox::Change();
    if (ItemIndex() >= 0)
        ChooseValue(GetValueAt(ItemIndex()), false);
}

void TN7ComboBox::Click() {
    if (setting_)
        return;
    TN7CustomComboBox::Click();
    if (ItemIndex() >= 0)
        ChooseValue(GetValueAt(ItemIndex()), false);
}

// A new value table can give the same item another value. The mark takes ChooseValue past its
// equality test and keeps Change silent meanwhile.
void TN7ComboBox::ResyncValue() {
    const TScopedValue resync(resync_, true);
    ChooseValue(GetValue(), false);
}

void TN7ComboBox::SetValues(const std::vector<std::string>& values) {
    values_ = values;
    ResyncValue();
}

void TN7ComboBox::AddItemValue(std::string_view text, std::string_view key) {
    Items().Add(text);
    // Values belong to items by position, so there must be as many values as items before the call
    // for the key to land beside its text.
    values_.emplace_back(key);
    ResyncValue();
}

} // namespace n7
