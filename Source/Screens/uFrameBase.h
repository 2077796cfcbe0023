#pragma once
// The root of every screen: a frame with an id, initialised once, activated, refreshed and
// realigned by whoever shows it, with caption translation and dialog keys.

#include "Platform/Vcl/Forms.h"

#include <cstdint>
#include <string>
#include <string_view>

class TParams;

class TFrameBase : public vcl::TFrame {
    VCL_CLASS(TFrameBase, vcl::TFrame)
public:
    // The platform's component constructor: frames streamed inline (id 0), started by their
    // parent frame's InitOnce.
    explicit TFrameBase(vcl::TComponent* owner);

    // The virtual constructor: the frame is made, takes a windowed owner as its parent, stores
    // the id and runs InitOnce. A frame whose start raises is freed before the error goes on, as
    // the platform frees an object whose constructor raised, so its owner keeps no half-made
    // screen.
    template <class TFrameClass>
    static TFrameClass* Create(vcl::TComponent* owner, std::int32_t frameID);

    virtual void SetFrameID(std::int32_t id) { frameID_ = id; }
    virtual void InitFrame();
    virtual void RefreshFrame() {}
    virtual void DoneFrame() {}
    virtual void TranslateControls();
    virtual void InitOnce();
    virtual void ActivateFrame(std::int32_t id);
    virtual void AlignFrame();
    virtual void HandleDialogKey(vcl::TCustomForm* form, std::uint16_t& key,
                                 vcl::TShiftState shift);

    TParams& GetParams() const;
    static std::string ReplaceWords(std::string_view text);
    void SetFrameCaption(std::string_view text) { frameCaption_ = ReplaceWords(text); }
    const std::string& FrameCaption() const { return frameCaption_; }
    // Message 1226 with the text, sent to the frame's own window.
    void SendHint(const std::string& text, std::int64_t lParam);

    std::int32_t FrameID() const { return frameID_; }
    bool Initialized() const { return initialized_; }
    bool Shown() const { return shown_; }
    win::HWND WindowHandle() const { return windowHandle_; }

    void BeforeDestruction() override;

private:
    void Construct(vcl::TComponent* owner, std::int32_t frameID);

    std::string frameCaption_;
    std::int32_t frameID_ = 0;
    bool initialized_ = false;
    bool shown_ = false;
    win::HWND windowHandle_ = 0;
};

template <class TFrameClass>
TFrameClass* TFrameBase::Create(vcl::TComponent* owner, std::int32_t frameID) {
    TFrameClass* frame =
        owner ? vcl::Create<TFrameClass>(owner) : vcl::CreateOwnerless<TFrameClass>().release();
    try {
        static_cast<TFrameBase*>(frame)->Construct(owner, frameID);
    } catch (...) {
        vcl::TComponentDeleter()(frame);
        throw;
    }
    return frame;
}

// The class reference of a frame class, registered by name: the frame director makes screens
// from it.
class TFrameBaseClass : public vcl::TPersistentClass {
public:
    // TFrameBase::Create of the class.
    virtual TFrameBase* Create(vcl::TComponent* owner, std::int32_t frameID) const = 0;
};

template <class TFrameClass> class TFrameClassOf final : public TFrameBaseClass {
public:
    std::string_view ClassName() const override { return TFrameClass::StaticClassName; }
    TFrameBase* Create(vcl::TComponent* owner, std::int32_t frameID) const override {
        return TFrameBase::Create<TFrameClass>(owner, frameID);
    }
};

template <class TFrameClass> const TFrameBaseClass& FrameClassOf() {
    static const TFrameClassOf<TFrameClass> frameClass;
    return frameClass;
}
