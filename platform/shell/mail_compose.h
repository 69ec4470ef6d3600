// The device's mail composer: the library "cemapi" (\Windows\cemapi.dll),
// which programs load at run time, and its function "MailComposeMessage",
// which opens the mail editor with a message ready to send. Our device's
// composer has no editor: it journals the message as "mail" with its class,
// recipient, subject and body.
#pragma once

#include "../base/types.h"

// The message. cbSize is the size of this record; texts not given are null.
struct MAILCOMPOSESTRUCT {
    DWORD cbSize;
    DWORD dwFlags;
    LPCWSTR pszMessageClass;  // "IPM.Note" for an e-mail
    LPCWSTR pszAccount;       // null: the default account
    LPCWSTR pszTo;
    LPCWSTR pszCc;
    LPCWSTR pszBcc;
    LPCWSTR pszSubject;
    LPCWSTR pszBody;
    DWORD cAttachments;
    LPCWSTR* ppszAttachments;
};

// S_OK when the editor was opened; E_INVALIDARG for a null record or one
// whose size field is smaller than the record.
using MAILCOMPOSEMESSAGEPROC = HRESULT (*)(MAILCOMPOSESTRUCT* message);
