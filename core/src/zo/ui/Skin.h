#pragma once
// Makes concrete, drawable buttons and panels.

#include "zo/String.h"

#include <boost/shared_ptr.hpp>

namespace zo {
namespace ui {

class Button;
class ILayoutAlgorithm;
class Panel;

class Skin
{
public:
    virtual ~Skin() = default;
    virtual boost::shared_ptr<ui::Button> Button(const String& name) = 0;
    virtual boost::shared_ptr<ui::Panel> Panel(boost::shared_ptr<ILayoutAlgorithm> layout, const String& name) = 0;
};

} // namespace ui
} // namespace zo
