#include "platform/kit/KitTabCycle.h"

#include "platform/kit/KitEditBox.h"
#include "text/VirtualKeyCodes.h"

#include <cstddef>

void SetTabCycle(std::initializer_list<KitEditBox *> boxes)
{
    const std::size_t count = boxes.size();
    for (std::size_t i = 0; i < count; ++i) {
        KitEditBox *next = boxes.begin()[(i + 1) % count];
        // The next box is the connection's context: the step goes with it.
        QObject::connect(boxes.begin()[i], &KitEditBox::keyDown, next, [next](int keyCode) {
            if (keyCode == VirtualKey::Tab) {
                next->FocusBox();
            }
        });
    }
}
