#pragma once
// Forms (top-level windows, or embedded in a parent) and frames (panels that hold a screen).

#include "Platform/Vcl/Controls.h"

#include <QEventLoop>

namespace vcl {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;

enum TBorderIcon : std::uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = std::uint8_t;

enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
using enum TPosition;

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

enum class TScrollBarKind { sbHorizontal, sbVertical };
using enum TScrollBarKind;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                              mrIgnore = 5, mrYes = 6, mrNo = 7;

using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

class TCustomForm : public TWinControl {
    VCL_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }
    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }
    // The focused control inside the form; null when none.
    TWinControl* ActiveControl() const;

    TModalResult ModalResult() const { return modalResult_; }
    // On a modal form a result other than mrNone ends the modal loop once the event that set it
    // is done, unless it was set back to mrNone meanwhile or the close is refused.
    void SetModalResult(TModalResult result);
    // Shows the form and runs events until a modal result is set or the form closes.
    TModalResult ShowModal();
    bool Modal() const { return loop_ != nullptr; }
    // Asks OnCloseQuery, runs OnClose and hides (or frees, with caFree) the form.
    void Close();

    TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& action);

    void CaptionChanged() override;
    TRect AdjustClientRect() const override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TWinControl;
    void ApplyWindowFlags();
    void EndModalIfChosen();

    // The control that had the focus last; it gets it back silently with the window.
    const TWinControl* focusedControl_ = nullptr;

    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    int borderWidth_ = 0;
    TPosition position_ = poDefaultPosOnly;
    TWindowState windowState_ = wsNormal;
    bool keyPreview_ = false;
    bool doubleBuffered_ = false;
    TModalResult modalResult_ = mrNone;
    QEventLoop* loop_ = nullptr;
    bool endPending_ = false;
    bool closing_ = false;
    bool destroyed_ = false;
};

class TForm : public TCustomForm {
    VCL_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

class TCustomFrame : public TWinControl {
    VCL_CLASS(TCustomFrame, TWinControl)
public:
    explicit TCustomFrame(TComponent* owner);
};

class TFrame : public TCustomFrame {
    VCL_CLASS(TFrame, TCustomFrame)
public:
    explicit TFrame(TComponent* owner) : TCustomFrame(owner) {}
};

// The form a widget is; null when it is none.
TCustomForm* FormOfWidget(QWidget* widget);

// Frees a widget held by its Qt face (as the host holds the forms it makes): a component gets its
// BeforeDestruction first, so that a form's destroy events run while the whole form is alive.
void FreeWidget(std::unique_ptr<QWidget>& widget);

// The work area of the primary screen (the screen without task bars).
TRect ScreenWorkArea();

} // namespace vcl
