// cemapi.dll: the mail composer's one entry. The device has no mail editor;
// the message that would open in it is journaled for the user to read.
#include <windows.h>

#include "platform/device/journal.h"

extern "C" __attribute__((visibility("default"))) HRESULT MailComposeMessage(MAILCOMPOSESTRUCT* message) {
    if (!message || message->cbSize < sizeof(MAILCOMPOSESTRUCT)) return E_INVALIDARG;
    auto text = [](LPCWSTR t) { return std::u16string(t ? t : u""); };
    platform::JournalWrite("mail", {{"class", text(message->pszMessageClass)},
                                    {"to", text(message->pszTo)},
                                    {"cc", text(message->pszCc)},
                                    {"subject", text(message->pszSubject)},
                                    {"body", text(message->pszBody)}});
    return S_OK;
}
