#pragma once
// A shown form with a plain edit to move the focus to, counting the beeps the kit's edits give.

#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include "Vcl/EditorInput.h"
#include "Vcl/VclTestApp.h"

struct KitEditFixture : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = vcltest::ActiveForm();
        other = vcl::Create<vcl::TEdit>(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 250, 100, 21);
        previousBeep = vcl::SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override { vcl::SetBeepHandler(previousBeep); }

    vcl::TComponentPtr<vcl::TForm> form;
    vcl::TEdit* other = nullptr;
    vcl::TBeepHandler previousBeep;
    int beeps = 0;
};
