#pragma once
// The forms the stand-in supplies for navigation nodes ("DURirud.RegisterFrame"): the module
// embeds them in its work panel and frees them through the deleter they come with.

#include <QWidget>

#include <memory>
#include <string_view>

// The market's bulletin: its title and the text of the node's parameter.
std::shared_ptr<QWidget> MakeBulletinForm(std::string_view param);
