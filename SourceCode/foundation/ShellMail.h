// ShellMail.h - handing a document, program or address to the desktop, and sending mail through
// the desktop's mail program.
#pragma once

// Opens a document, program or address with the shell; false on the shell's error codes.
bool qk_ShellOpen(const char* target, const char* parameters);

// Sends one mail through the desktop's mail program (xdg-email); it always opens the mail
// composer, since mail is never sent behind the user's back. False, with a box, when there is
// no mail program or sending failed.
bool qk_SendMail(const char* subject, const char* text, const char* recipientName,
                 const char* recipientAddress, const char* attachmentPath, bool withoutDialog);
