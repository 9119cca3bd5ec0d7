#pragma once
#include <string_view>

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

// The first active and enabled button whose scene object is named `name`, and its
// rect; none when there is no such button or it has no rect. The runner clicks it
// and the web page reports where it is, so both find the same one.
engine::RectTransform* FindActiveButtonRect(std::string_view name);
