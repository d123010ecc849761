// ShellMail.cpp - shell open, and sending one mail through the desktop's mail program.
#include "foundation/ShellMail.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "win32/MessageBox.h"
#include "win32/Shell.h"

namespace
{
// The mail errors by their result numbers.
const char* MailErrorName(int result)
{
    switch (result)
    {
    case 2: return "MAPI_E_FAILURE";
    case 3: return "MAPI_E_LOGIN_FAILURE";
    case 5: return "MAPI_E_INSUFFICIENT_MEMORY";
    case 9: return "MAPI_E_TOO_MANY_FILES";
    case 10: return "MAPI_E_TOO_MANY_RECIPIENTS";
    case 11: return "MAPI_E_ATTACHMENT_NOT_FOUND";
    case 12: return "MAPI_E_ATTACHMENT_OPEN_FAILURE";
    case 14: return "MAPI_E_UNKNOWN_RECIPIENT";
    case 15: return "MAPI_E_BAD_RECIPTYPE";
    case 18: return "MAPI_E_TEXT_TOO_LARGE";
    case 21: return "MAPI_E_AMBIGUOUS_RECIPIENT";
    case 25: return "MAPI_E_INVALID_RECIPS";
    default: return "Unknown";
    }
}

void NoMailProgram()
{
    qk_MessageBox(nullptr, "Vantrel", "No mail program installed or set, mail cannot be sent",
                  MB_OK | MB_ICONERROR);
}

void Report(int result)
{
    // The same name goes to the log and to the box, so a user's report can be matched with the
    // log.
    const char* name = MailErrorName(result);
    vn_LogMessage("Mail Sending Error: %s", name);
    qk_MessageBox(nullptr, "Vantrel", name, MB_OK | MB_ICONERROR);
}
} // namespace

bool qk_SendMail(const char* subject, const char* text, const char* recipientName,
                 const char* recipientAddress, const char* attachmentPath, bool)
{
    // Each argument is an element of its own, so no quoting is done here for spaces or quotes in
    // the texts.
    std::vector<std::string> argv = {"xdg-email"};
    // A null subject or text leaves its option out, while an empty one is still passed. For the
    // attachment and the address, empty counts as absent.
    if (subject) argv.insert(argv.end(), {"--subject", subject});
    if (text) argv.insert(argv.end(), {"--body", text});
    if (attachmentPath && attachmentPath[0]) argv.insert(argv.end(), {"--attach", attachmentPath});
    if (recipientAddress && recipientAddress[0])
    {
        // An address that would read as an option is no address.
        if (recipientAddress[0] == '-')
        {
            // Shown as MAPI_E_INVALID_RECIPS; nothing has been started at this point.
            Report(25);
            return false;
        }
        (void)recipientName; // the mail program shows the address; it takes no display name
        // The address is the one argument without an option name, and it follows all the options.
        argv.push_back(recipientAddress);
    }
    int status = 0;
    if (!pl_Spawn(argv, true, &status))
    {
        NoMailProgram();
        return false;
    }
    // These are xdg-email's exit codes: 2 is a missing file, 3 a missing tool and 5 an unreadable
    // file. The rest, such as 1 for bad syntax and 4 for a failed action, are reported as
    // MAPI_E_FAILURE.
    switch (status)
    {
    case 0: return true;
    case 2: Report(11); return false;
    case 3: NoMailProgram(); return false;
    case 5: Report(12); return false;
    default: Report(2); return false;
    }
}

bool qk_ShellOpen(const char* target, const char* parameters)
{
    // ShellExecuteA returns a number dressed as a handle; intptr_t holds it at full width for the
    // comparison.
    const intptr_t result = reinterpret_cast<intptr_t>(
        ShellExecuteA(qk_App().player.playerWindow, "open", target, parameters, nullptr, SW_SHOWNORMAL));
    // Codes 26 to 32 are failures as well, so 31 (no program associated) gives false and 33 gives
    // true.
    switch (result)
    {
    case 0:
    case 2:
    case 3:
    case 5:
    case 8:
    case 11: return false;
    default: return !(result >= 26 && result <= 32);
    }
}
