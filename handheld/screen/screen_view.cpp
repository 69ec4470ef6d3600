#include "handheld/screen/screen_view.h"

#include "platform/window/screen.h"

namespace handheld {

void ScreenView::Refresh() {
    platform::Surface frame = platform::ComposeScreen();
    const RECT damage = platform::FrameDamage(last_, frame);
    last_ = std::move(frame);
    if (damage.right > damage.left && damage.bottom > damage.top) backend_.Present(last_, damage);
}

}  // namespace handheld
