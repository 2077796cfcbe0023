#pragma once
// The platform's standard controls: the label (a caption drawn in its font, sized to its text
// unless told otherwise) and the editors, whose editing a Qt widget inside them does: the
// single-line edit (QLineEdit), the memo (QPlainTextEdit) and the combo box (QComboBox). Qt does
// the editing, the clipboard and the input methods; around it these classes give the platform's
// events in its order, its properties and its painting.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QFocusEvent;
class QInputMethodEvent;
class QLineEdit;
class QPlainTextEdit;
class QWheelEvent;

namespace vcl {

class TBitmap;

enum class TTextLayout { tlTop, tlCenter, tlBottom };
using enum TTextLayout;

class TCustomLabel : public TGraphicControl {
    VCL_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* owner);
    ~TCustomLabel() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    // The control the caption's accelerator focuses; forgotten when it goes.
    TWinControl* FocusControl() const { return focusControl_.Get(); }
    void SetFocusControl(TWinControl* value) { focusControl_.Set(value); }
    bool DialogChar(char32_t ch, TShiftState shift) override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

    // A label of a form being built takes its size when the build ends.
    void Loaded() override;

protected:
    void Paint() override;
    void CaptionChanged() override;
    void FontChanged() override;
    // The text the label measures and draws: its caption.
    virtual std::string GetLabelText() { return Caption(); }
    void Notification(TComponent* component, TOperation operation) override;
    // Fits the bounds to the text when AutoSize is on (the width stays with word wrap).
    virtual void AdjustBounds();
    // The rectangle from (0, 0) that the text takes in the font: tabs expanded, broken into
    // lines at the width with word wrap. An empty text is one line high and 0 wide.
    TRect MeasureText(std::string_view text);
    // Tab expansion, word break and alignment as set.
    unsigned TextFlags() const;

private:
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    TComponentRef<TWinControl> focusControl_;
    // Kept between measurements, so that its font and metrics are made once for the label's
    // font, not on every change of the caption.
    std::unique_ptr<TBitmap> measure_;
};

class TLabel : public TCustomLabel {
    VCL_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

// Editors -------------------------------------------------------------------------------------

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
using enum TEditCharCase;
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;
// bsNone or bsSingle (the sunken two-pixel border).
using TBorderStyle = TFormBorderStyle;

// One notch of the wheel.
inline constexpr int WHEEL_DELTA = 120;

using TMouseWheelUpDownEvent =
    std::function<void(TComponent* sender, TShiftState shift, TPoint mousePos, bool& handled)>;

// A windowed control whose editing a Qt widget inside it does. The widget's keys, typed
// characters, input-method commits, mouse and focus reach the platform's events first, in the
// platform's order: the key-down (KeyDown, OnKeyDown) decides about the key itself, the typed
// character (CharMessage: KeyPress, OnKeyPress) about what is typed, so a key consumed at its
// key-down still types its character. Tab moves the focus on. The wheel reaches the control only
// while it has the focus. The sunken border is painted around the widget.
class TEditorHost : public TWinControl {
    VCL_CLASS(TEditorHost, TWinControl)
public:
    explicit TEditorHost(TComponent* owner);
    ~TEditorHost() override;

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    // The wheel as the focused control receives it: OnMouseWheelDown or OnMouseWheelUp; answers
    // whether a handler took it (otherwise the control's own wheel behaviour runs).
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;

    // The key-press handling of the form (with KeyPreview) and of the control (KeyPress).
    void KeyPressHandling(char32_t& key);
    // Queues a key-down of Tab, Enter or Esc for the control, as if the user pressed it.
    void PostKeyDown(std::uint16_t key, TShiftState shift = 0);

    // The clipboard as the platform's copy, cut and paste messages reach the control (typed
    // Ctrl+C/X/V go through the editor's own keys).
    virtual void CopyToClipboard();
    virtual void CutToClipboard();
    virtual void PasteFromClipboard();

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;
    // An editor's window text is its "Text"; it has no "Caption" of its own.
    std::optional<std::string> GetStrProp(std::string_view name) const override;
    bool SetStrProp(std::string_view name, std::string_view value) override;

protected:
    // What the editor widgets are: the one that takes the focus and the keys, and the one the
    // typing goes to (the same but for the combo box, whose keys arrive at the box and whose
    // typing goes to its edit field).
    void SetEditor(QWidget* keyWidget, QWidget* typingWidget);
    QWidget* KeyWidget() const { return keyWidget_; }
    QWidget* TypingWidget() const { return typingWidget_; }
    enum TWatch : unsigned { wKeys = 1, wMouse = 2, wWheel = 4 };
    // Further widgets whose events count as the control's (a viewport, a dropped list).
    void WatchWidget(QWidget* widget, unsigned what);

    int BorderWidth() const { return borderStyle_ == bsSingle ? 2 : 0; }
    // Where the editor widget sits: the client less the border.
    virtual TRect EditorRect() const;
    void PlaceEditor();
    // Everything outside the editor widget; the platform paints its sunken border.
    virtual void PaintNonClient(TCanvas& canvas);
    // The platform's sunken two-pixel border on the rectangle.
    static void PaintSunkenBorder(TCanvas& canvas, const TRect& rect);
    // Colour and font of the control on a Qt widget (base colour = Color, text = font colour).
    void ApplyLook(QWidget& widget) const;

    // A typed character as the control's window receives it. The default runs the key-press
    // handling; a character left non-zero is then typed into the editor.
    virtual void CharMessage(char32_t& ch);
    // Types the character into the editor now (once per message).
    void TypeChar(char32_t ch);
    // What the editor's window does with a key that also types a character, after a key-down
    // that let it pass (the character follows through CharMessage).
    virtual void KeyDownDefault(std::uint16_t key, TShiftState shift);
    // A mouse press on the control or its editor; false drops it before anyone sees it.
    virtual bool AcceptMousePress(TMouseButton button, TShiftState shift, int x, int y);
    // The control's own wheel behaviour, when no handler took the wheel; notches are positive
    // upward.
    virtual void DefaultMouseWheel(TShiftState shift, int notches);
    // True while the control's own pop-up (a dropped list) has the keyboard: focus moving into
    // it and back is no leaving.
    virtual bool OwnPopupShowing() const { return false; }
    // The keyboard focus left the control, also for another window (which is no exit).
    virtual void KillFocus() {}
    // Tab types a tab instead of moving the focus on.
    virtual bool WantsTab() const { return false; }
    // Whether the latest focus came with a mouse press.
    bool FocusedByMouse() const { return focusedByMouse_; }
    // The focus for a press on the control's own border: the editor's caret stays.
    void SetFocusByMouse();

    void ColorChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Hands an event to an editor widget past this control's watch.
    void SendToEditor(QWidget* target, QEvent& event);
    bool Forwarding() const { return forwarding_; }

private:
    struct TWatched {
        QPointer<QWidget> Widget;
        unsigned What;
    };
    void ApplyLookToEditors();
    void UnwatchAll();
    bool KeyFromEditor(QKeyEvent& event);
    void KeyUpFromEditor(QKeyEvent& event);
    bool InputFromEditor(QInputMethodEvent& event);
    bool MouseFromEditor(QWidget& widget, QMouseEvent& event);
    bool WheelFromEditor(QWheelEvent& event);
    bool ContextMenuFromEditor(QWidget& widget, QContextMenuEvent& event);
    void FocusFromEditor(QFocusEvent& event);

    QWidget* keyWidget_ = nullptr;
    QWidget* typingWidget_ = nullptr;
    std::vector<TWatched> watched_;
    TBorderStyle borderStyle_ = bsSingle;
    // Set while this control hands an event to its editor itself.
    bool forwarding_ = false;
    // The key event whose character is being handled, and whether it was typed already.
    QKeyEvent* currentKey_ = nullptr;
    bool typed_ = false;
    bool focusedByMouse_ = false;
    bool mouseFocusing_ = false;
    bool editorPressed_ = false;
    int wheelRest_ = 0;
};

class TCustomEdit : public TEditorHost {
    VCL_CLASS(TCustomEdit, TEditorHost)
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;

    // Select all on entering by keyboard.
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    // The height follows the font: its cell height plus 8.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);
    // At most this many bytes in the code page may be typed or pasted; 0 is no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    bool ReadOnly() const;
    virtual void SetReadOnly(bool value);
    // A character other than 0 hides the text.
    char32_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char32_t value);
    bool Modified() const;
    void SetModified(bool value);

    // The selection, in characters.
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    std::string SelText() const;
    void SetSelText(std::string_view value);
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(""); }
    // Room kept free of text at the sides (for a button inside the edit), in pixels.
    void SetEditMargins(int left, int right);

    TNotifyEvent OnChange;
    // The text changed (by the user or by the program): OnChange.
    virtual void Change();
    unsigned DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    QLineEdit& LineEdit() const { return *edit_; }
    void SetEditAlignment(TAlignment value);
    // The control's Text for the editor's content and the other way round (a mask keeps blanks
    // and literals in the text).
    virtual std::string TextFromEditor() const;
    virtual void TextToEditor(std::string_view text);

    void CaptionChanged() override;
    void FontChanged() override;
    void DoEnter() override;
    void Loaded() override;

private:
    void EditorTextChanged();
    void AdjustHeight();

    std::unique_ptr<QLineEdit> edit_;
    bool autoSelect_ = true;
    bool autoSize_ = true;
    TEditCharCase charCase_ = ecNormal;
    int maxLength_ = 0;
    char32_t passwordChar_ = 0;
    bool syncing_ = false;
};

class TEdit : public TCustomEdit {
    VCL_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

class TCustomMemo : public TEditorHost {
    VCL_CLASS(TCustomMemo, TEditorHost)
public:
    explicit TCustomMemo(TComponent* owner);
    ~TCustomMemo() override;

    // The lines; the text joins them with CR LF.
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    // Enter types a line break (else it only reaches the key events); Tab types a tab (else it
    // moves the focus).
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool value) { wantReturns_ = value; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value) { wantTabs_ = value; }

    // Character positions count one for a line break. The selection; the caret is at its
    // moving end.
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);
    int CaretPosition() const;
    void SetCaretPosition(int position);
    void SelectAll();
    // Lines by number from 0: how many, the line holding a character, a line's first character
    // (-1 past the last line) and length, the first line shown, and scrolling by lines.
    int LineCount() const;
    int LineFromChar(int position) const;
    int LineIndex(int line) const;
    int LineLength(int line) const;
    int FirstVisibleLine() const;
    void LineScroll(int lines);

    TNotifyEvent OnChange;
    virtual void Change();
    // Enter stays in the memo while it types line breaks.
    unsigned DialogCode() const override {
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (wantTabs_ ? unsigned{DLGC_WANTTAB} : 0u) |
               (wantReturns_ ? unsigned{DLGC_WANTALLKEYS} : 0u);
    }

protected:
    QPlainTextEdit& TextEdit() const { return *edit_; }
    void CaptionChanged() override;
    void CharMessage(char32_t& ch) override;
    void DefaultMouseWheel(TShiftState shift, int notches) override;
    bool WantsTab() const override { return wantTabs_; }

private:
    void EditorTextChanged();

    std::unique_ptr<QPlainTextEdit> edit_;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool syncing_ = false;
};

class TMemo : public TCustomMemo {
    VCL_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

enum class TComboBoxStyle {
    csDropDown,
    csSimple,
    csDropDownList,
    csOwnerDrawFixed,
    csOwnerDrawVariable
};
using enum TComboBoxStyle;

enum TOwnerDrawStateFlag : std::uint16_t {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16,
    odDefault = 32,
    odComboBoxEdit = 4096,
};
using TOwnerDrawState = std::uint16_t;

using TDrawItemEvent =
    std::function<void(TComponent* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TComponent* control, int index, int& height)>;

class TCustomComboBox;

// The lines of a combo box's list, each with a data value (0 for none) beside it.
class TComboBoxItems {
public:
    explicit TComboBoxItems(TCustomComboBox& box) : box_(box) {}
    TComboBoxItems(const TComboBoxItems&) = delete;
    TComboBoxItems& operator=(const TComboBoxItems&) = delete;

    int Count() const { return static_cast<int>(texts_.size()); }
    // Index errors raise text::EStringListError.
    const std::string& Get(int index) const;
    const std::string& operator[](int index) const { return Get(index); }
    void Put(int index, std::string_view text);
    std::intptr_t Objects(int index) const;
    void PutObject(int index, std::intptr_t data);
    // In a sorted box the line goes to its place (without regard to case); answers its index.
    int Add(std::string_view text) { return AddObject(text, 0); }
    int AddObject(std::string_view text, std::intptr_t data);
    void Insert(int index, std::string_view text);
    void Delete(int index);
    void Clear();
    // The first line equal to the text as a whole, without regard to case; -1 when none.
    int IndexOf(std::string_view text) const;
    const std::vector<std::string>& Strings() const { return texts_; }
    void Assign(const std::vector<std::string>& lines);
    // The lines joined with CR LF; setting splits at CR, LF or CR LF.
    std::string Text() const;
    void SetText(std::string_view text);

private:
    friend class TCustomComboBox;
    int SortedPlace(std::string_view text) const;
    void Sort();

    TCustomComboBox& box_;
    // The lines as the program holds them; the Qt model shows the same.
    std::vector<std::string> texts_;
};

class TCustomComboBox : public TEditorHost {
    VCL_CLASS(TCustomComboBox, TEditorHost)
public:
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle value);
    // The styles whose text is typed into an edit field.
    bool HasEditField() const { return style_ == csDropDown || style_ == csSimple; }
    TComboBoxItems& Items() { return items_; }
    const TComboBoxItems& Items() const { return items_; }
    // -1 for none; setting it raises no notification.
    int ItemIndex() const;
    virtual void SetItemIndex(int value);
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool value);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int value);
    // The dropped list's width in pixels; 0 or less is the control's width.
    int DroppedWidth() const { return droppedWidth_; }
    void SetDroppedWidth(int value);
    // The first item the dropped list shows.
    int TopIndex() const;
    void SetTopIndex(int value);
    int ItemHeight() const { return itemHeight_; }
    virtual void SetItemHeight(int value);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);
    // Bytes in the code page the edit field takes; 0 is no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    bool AutoDropDown() const { return autoDropDown_; }
    void SetAutoDropDown(bool value) { autoDropDown_ = value; }
    bool AutoCloseUp() const { return autoCloseUp_; }
    void SetAutoCloseUp(bool value) { autoCloseUp_ = value; }
    // The edit field takes no typing, cutting or pasting.
    bool EditReadOnly() const { return editReadOnly_; }
    void SetEditReadOnly(bool value);

    // The edit field's selection, in characters.
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    std::string SelText() const;
    void SelectAll();

    // The canvas of the painting or item drawing in progress.
    TCanvas& Canvas();

    TNotifyEvent OnChange, OnSelect, OnDropDown, OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // The user changed the text in the edit field: OnChange.
    virtual void Change();
    // The user chose an item: OnSelect, or OnChange without one.
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    // Enter and Esc close a dropped list before the form sees them.
    unsigned DialogCode() const override {
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (droppedDown_ ? unsigned{DLGC_WANTALLKEYS} : 0u);
    }

    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    // After the program set Text.
    virtual void TextChanged() {}
    // The list closes: on an accepted item, or without one.
    virtual void SelEndOk() {}
    virtual void SelEndCancel() {}
    // An item with data goes from the list.
    virtual void DeleteItem(std::intptr_t data);
    // An owner-drawn item (index -1: the face with no item): OnDrawItem, else its text.
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);
    // The face: background, border, the item text of the list styles and the drop-down button.
    virtual void PaintControl(TCanvas& canvas);
    // The platform's drop-down button (as wide as a vertical scroll bar, inside the border).
    TRect ButtonRect() const;
    // Where the edit field sits.
    TRect EditFieldRect() const;
    // The user picked item `index` (list, keys, wheel): the text becomes the item's, then the
    // click and the selection notifications.
    void UserSelected(int index);

    // Paints the face again.
    void RepaintFace();

    void CaptionChanged() override;
    void KeyDownDefault(std::uint16_t key, TShiftState shift) override;
    void CharMessage(char32_t& ch) override;
    void DefaultMouseWheel(TShiftState shift, int notches) override;
    bool OwnPopupShowing() const override { return popupShowing_; }
    TRect EditorRect() const override { return ClientRect(); }
    void PaintNonClient(TCanvas&) override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TComboBoxItems;
    friend class TComboWidget;
    struct TKeepChoice {
        explicit TKeepChoice(TCustomComboBox& box);
        ~TKeepChoice();
        TKeepChoice(const TKeepChoice&) = delete;
        TKeepChoice& operator=(const TKeepChoice&) = delete;
        TCustomComboBox& box_;
        int index_;
        QString text_;
    };
    friend class TComboItemDelegate;
    QComboBox& Box() const { return *box_; }
    QLineEdit* EditField() const;
    void SetupEditField();
    void PlaceEditField();
    void SyncText();
    void EditFieldEdited();
    void PaintFace(QPainter& painter);
    void PopupShowing(bool showing);
    void PopupAccepted();
    bool ClosePopupBy(char32_t ch);
    void ApplyDelegate();

    std::unique_ptr<QComboBox> box_;
    QPointer<QWidget> popupContainer_;
    TComboBoxItems items_;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    int droppedWidth_ = 0;
    int itemHeight_ = 16;
    bool sorted_ = false;
    TEditCharCase charCase_ = ecNormal;
    int maxLength_ = 0;
    bool autoDropDown_ = false;
    bool autoCloseUp_ = false;
    bool editReadOnly_ = false;
    bool droppedDown_ = false;
    bool popupShowing_ = false;
    bool popupAccepted_ = false;
    bool syncing_ = false;
    TCanvas* canvas_ = nullptr;
};

class TComboBox : public TCustomComboBox {
    VCL_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

} // namespace vcl
