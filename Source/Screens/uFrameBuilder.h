#pragma once
// The frame director: shows one screen at a time in a work panel, chosen by registered class
// name, and reuses the screen on show when the same class is asked for again.

#include "Screens/uFrameBase.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TFrameBuilder {
public:
    TFrameBuilder(std::int32_t frameID, std::string_view className);
    TFrameBuilder(const TFrameBuilder&) = delete;
    TFrameBuilder& operator=(const TFrameBuilder&) = delete;
    // Frees the current frame.
    virtual ~TFrameBuilder();

    // True when a frame must be made: the class is registered and no frame of it is shown. A
    // frame of the same class (names compared without regard to case) is activated with the id
    // instead. An unknown class raises and leaves the current frame as it is.
    virtual bool Check();
    // Makes the frame when Check says so, then activates and aligns it.
    virtual void Build();
    // Frees the current frame; the builder holds none afterwards.
    virtual void FreeFrame();

    void SetFrameID(std::int32_t id) { frameID_ = id; }
    void SetClassName(std::string_view name) { className_ = std::string(name); }
    void SetWorkPanel(vcl::TWinControl* panel) { workPanel_ = panel; }
    std::int32_t FrameID() const { return frameID_; }
    const std::string& ClassName() const { return className_; }
    TFrameBase* CurrentFrame() const { return currentFrame_.data(); }

private:
    std::int32_t frameID_;
    std::string className_;
    const TFrameBaseClass* frameClass_ = nullptr;
    // Owned; weak, so that a panel freed first (with its frames) leaves nothing dangling.
    QPointer<TFrameBase> currentFrame_;
    QPointer<vcl::TWinControl> workPanel_;
};

class TFrameDirector {
public:
    explicit TFrameDirector(vcl::TWinControl* workPanel);
    TFrameDirector(const TFrameDirector&) = delete;
    TFrameDirector& operator=(const TFrameDirector&) = delete;
    virtual ~TFrameDirector();

    // Shows the frame of the class in the work panel; a blank name does nothing. An error is
    // written to the general log ("TFrameDirector.Construct->" and its text) and the screen stays
    // as it was.
    virtual void Show(std::string_view className, std::int32_t frameID);

    // Made at the first Show.
    TFrameBuilder* Builder() const { return builder_.get(); }
    TFrameBase* CurrentFrame() const { return builder_ ? builder_->CurrentFrame() : nullptr; }
    vcl::TWinControl* WorkPanel() const { return workPanel_.data(); }

private:
    void Construct();

    std::int32_t frameID_ = 0;
    std::string className_;
    std::unique_ptr<TFrameBuilder> builder_;
    QPointer<vcl::TWinControl> workPanel_;
};
