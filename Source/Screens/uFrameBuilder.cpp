/*
 * Keeps one screen alive in a work panel. Show stores the request and hands it to a builder made
 * once; Build asks Check whether the frame on show can serve, and makes a new one only if it
 * cannot. A standard exception on the way ends in Construct as a log entry.
 */
#include "Screens/uFrameBuilder.h"

#include "Module/uSelfParams.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <exception>
#include <stdexcept>

// TFrameBuilder ---------------------------------------------------------------------------------

TFrameBuilder::TFrameBuilder(std::int32_t frameID, std::string_view className)
    : frameID_(frameID), className_(className) {}

TFrameBuilder::~TFrameBuilder() {
    FreeFrame();
}

bool TFrameBuilder::Check() {
    frameClass_ = dynamic_cast<const TFrameBaseClass*>(vcl::GetClass(className_));
    if (!frameClass_)
        throw std::runtime_error(text::FormatText("没有配置活动的Frame [%s]...", {className_}));
    TFrameBase* current = CurrentFrame();
    if (!current)
        return true;
    if (!text::SameText(current->ClassName(), className_)) {
        FreeFrame();
        return true;
    }
    current->ActivateFrame(frameID_);
    return false;
}

void TFrameBuilder::Build() {
    if (!Check())
        return;
    TFrameBase* frame = frameClass_->Create(workPanel_.data(), frameID_);
    // Stored before activation, so a frame whose ActivateFrame or AlignFrame throws is still held
    // here and FreeFrame can delete it.
    currentFrame_ = frame;
    frame->ActivateFrame(frameID_);
    frame->AlignFrame();
}

void TFrameBuilder::FreeFrame() {
    TFrameBase* frame = currentFrame_.data();
    // Cleared before the delete, so code running during the destruction finds no current frame.
    currentFrame_ = nullptr;
    vcl::TComponentDeleter()(frame);
}

// TFrameDirector --------------------------------------------------------------------------------

TFrameDirector::TFrameDirector(vcl::TWinControl* workPanel) : workPanel_(workPanel) {}

TFrameDirector::~TFrameDirector() = default;

void TFrameDirector::Show(std::string_view className, std::int32_t frameID) {
    if (text::TrimView(className).empty())
        return;
    className_ = std::string(className);
    frameID_ = frameID;
    if (!builder_)
        builder_ = std::make_unique<TFrameBuilder>(frameID_, className_);
    // The panel is held weakly: once it is gone this passes null, and the next frame is made
    // without an owner.
    builder_->SetWorkPanel(workPanel_.data());
    builder_->SetFrameID(frameID_);
    builder_->SetClassName(className_);
    Construct();
}

void TFrameDirector::Construct() {
    try {
        builder_->Build();
    } catch (const std::exception& e) {
        // Writing the log can throw as well; the inner handler keeps that from leaving Show.
        try {
            SelfParams().Logs().WriteLog(std::string("TFrameDirector.Construct->") + e.what());
        } catch (const std::exception&) {
        }
    }
}
