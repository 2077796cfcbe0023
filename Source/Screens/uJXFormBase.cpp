/*
 * Gives derived forms the parameter object that SelfParams() returns, by reference.
 */
#include "Screens/uJXFormBase.h"

#include "Module/uSelfParams.h"

TSelfParams& TfrmJXFormBase::GetSelfParams() const {
    return SelfParams();
}
