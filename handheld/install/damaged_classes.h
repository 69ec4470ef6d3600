// The device's HKEY_CLASSES_ROOT store, where input methods register: when
// its file is damaged nothing can be found in it or written to it, and only
// repairing or removing the file mends that.
#pragma once

#include <string>

namespace handheld {

// What is wrong and what would mend it, or empty when the store is sound.
std::string DamagedClassesAdvice();

}  // namespace handheld
