// TroubleDlg.cpp - the Trouble Shooting dialog and the About box.
#include "app/TroubleDlg.h"

#include <AL/alc.h>

#include <cstring>
#include <ctime>

#include "app/Controls.h"
#include "d3d9/D3D9.h"
#include "dinput/DInput.h"
#include "foundation/ShellMail.h"
#include "foundation/Utility.h"

// Supplies the contents of the Trouble Shooting and About dialogs and carries out their commands.
// OnInitDialog turns this table and the result of qk_ListDevices into text lines, and OnCommand
// sends the buttons on to the mail and web functions. A line's position in the vendor list is its
// index here, which OnLinkDoubleClick uses to find the address, so the displayed list must keep
// this order. The array size is fixed by kTroubleVendorCount: change both together, since a
// missing entry would leave null pointers that the list building cannot take.
const vn_VendorLink kTroubleVendors[kTroubleVendorCount] = {
    {"3dfx", "https://en.wikipedia.org/wiki/3dfx_Interactive"},
    {"Acer America", "https://www.acer.com/us-en/support"},
    {"AST Computer, Inc.", "https://en.wikipedia.org/wiki/AST_Research"},
    {"ATI Technology Inc.", "https://www.amd.com/en/support"},
    {"+ Cirrus Logic", "https://www.cirrus.com/"},
    {"Compaq (HP)", "https://support.hp.com/drivers"},
    {"Creative Labs", "https://support.creative.com/"},
    {"Dell Computer Corporation", "https://www.dell.com/support/home"},
    {"Diamond Video (Sinic Blue)", "https://www.diamondmm.com/"},
    {"Gateway", "https://www.acer.com/us-en/support"},
    {"Hewlett-Packard (HP)", "https://support.hp.com/drivers"},
    {"IBM Corp.", "https://pcsupport.lenovo.com/"},
    {"Logitech", "https://support.logi.com/"},
    {"Matrox Graphics", "https://www.matrox.com/en/video/support"},
    {"Micron Technology, Inc.", "https://www.micron.com/"},
    {"Microsoft Corporation", "https://support.microsoft.com/"},
    {"NEC Technologies, Inc.", "https://www.nec.com/"},
    {"Orchid Technology, Inc.", "https://en.wikipedia.org/wiki/Orchid_Technology"},
    {"Quantum 3D", "https://en.wikipedia.org/wiki/Quantum3D"},
    {"nVidia", "https://www.nvidia.com/Download/index.aspx"},
    {"Packard Bell", "https://www.packardbell.com/"},
    {"S3 Incorporated", "https://en.wikipedia.org/wiki/S3_Graphics"},
    {"Sony", "https://www.sony.com/electronics/support"},
    {"Toshiba", "https://support.dynabook.com/"},
    {"Turtle Beach", "https://support.turtlebeach.com/"},
    {"VideoLogic", "https://www.imaginationtech.com/"},
};
const char* const kMakerWebSite = "https://vantrel.example.org/";
const char* const kSupportAddress = "support@vantrel.example.org";

bool OpenMakerWebSite()
{
    return qk_ShellOpen(kMakerWebSite, nullptr);
}

namespace
{
// Called by DirectInput once per device, with ref pointing to the list of strings to extend.
// Returning DIENUM_CONTINUE keeps the enumeration going to the last device.
BOOL AddInputDevice(const DIDEVICEINSTANCEA* device, void* ref)
{
    auto* lines = static_cast<std::vector<std::string>*>(ref);
    const std::string instance = device->tszInstanceName, product = device->tszProductName;
    lines->push_back(instance == product ? instance : instance + " - " + product);
    return DIENUM_CONTINUE;
}
} // namespace

// Each kind of device is listed independently, so a null object or a failure in one leaves the
// others intact.
vn_DeviceLists qk_ListDevices(IDirect3D9* direct3d, CControls* controls, void* window)
{
    vn_DeviceLists lists;
    if (direct3d)
        for (UINT a = 0; a < direct3d->GetAdapterCount(); ++a)
        {
            // An adapter that cannot be identified is left out and the loop goes on.
            D3DADAPTER_IDENTIFIER9 id{};
            if (SUCCEEDED(direct3d->GetAdapterIdentifier(a, 0, &id))) lists.display.push_back(id.Description);
        }
    // OpenAL lists its devices as texts one after the other, ended by an empty one.
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
    const ALCchar* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    // A null list means the query failed; a list that is merely empty counts as listed, with no
    // devices.
    lists.soundListed = list != nullptr;
    // Adding 1 steps over the terminator to the next name; the empty text at the end stops the
    // loop.
    for (const ALCchar* d = list; d && *d; d += strlen(d) + 1)
        lists.sound.push_back(std::string(d) + " - Driver(OpenAL Soft)");
    if (controls)
    {
        // Remembers whether the input object was set up just for this listing, so that one already
        // in use is neither initialised again nor shut down.
        const bool borrowed = !controls->m_DirectInput;
        // Its address serves as a non-null instance handle; the content is not used.
        static char moduleMark;
        if (borrowed)
            controls->Initialize(static_cast<HWND>(window), reinterpret_cast<HINSTANCE>(&moduleMark));
        // Whether setup worked is judged by m_DirectInput being there, which also guards the call
        // through it.
        lists.inputListed = controls->m_DirectInput &&
                            SUCCEEDED(controls->m_DirectInput->EnumDevices(
                                DI8DEVCLASS_ALL, &AddInputDevice, &lists.input, DIEDFL_ATTACHEDONLY));
        // Must follow the enumeration, which needs the DirectInput object.
        if (borrowed) controls->Shutdown();
    }
    return lists;
}

void CTroubleDlg::OnInitDialog(IDirect3D9* direct3d, CControls* controls, void* window)
{
    // Emptied first, so opening the dialog again does not double the lines; assign below does the
    // same for the devices.
    vendorLines.clear();
    for (const vn_VendorLink& v : kTroubleVendors)
        vendorLines.push_back(std::string(v.name) + "\t" + v.address);
    const vn_DeviceLists lists = qk_ListDevices(direct3d, controls, window);
    deviceLines.assign({"--- Display Devices ---"});
    deviceLines.insert(deviceLines.end(), lists.display.begin(), lists.display.end());
    deviceLines.push_back("");
    deviceLines.push_back("--- Sound Devices ---");
    // The heading stays in the list even when the listing failed; the failure goes to the log.
    if (!lists.soundListed) vn_LogMessage("Trouble Shooting: the sound devices could not be listed");
    deviceLines.insert(deviceLines.end(), lists.sound.begin(), lists.sound.end());
    if (controls)
    {
        deviceLines.push_back("");
        deviceLines.push_back("--- Input Devices ---");
        if (!lists.inputListed) vn_LogMessage("Trouble Shooting: the input devices could not be listed");
        deviceLines.insert(deviceLines.end(), lists.input.begin(), lists.input.end());
    }
}

bool CTroubleDlg::OnLinkDoubleClick(int selection)
{
    // Valid lines are 0 to 25; a negative selection or 26 and above opens nothing.
    if (selection < 0 || selection >= kTroubleVendorCount) return false;
    return qk_ShellOpen(kTroubleVendors[selection].address, nullptr);
}

bool CTroubleDlg::OnSupportMail()
{
    const time_t now = time(nullptr);
    char stamp[64] = "";
    ctime_r(&now, stamp);
    // ctime_r ends its text with a newline, which is cut off here. Had it failed, stamp would
    // still be empty and this would do no harm.
    stamp[strcspn(stamp, "\n")] = '\0';
    // Has to come before the log is closed, so that the attached file carries the time of the
    // request.
    vn_LogMessage("%s", stamp);
    qk_CloseLog(); // so the mail program attaches the whole file
    const std::string log = qk_LogFilePath();
    return qk_SendMail("Support Message", "Type your message here...", "Support", kSupportAddress,
                       log.c_str(), false);
}

bool CTroubleDlg::OnCommand(int id)
{
    switch (id)
    {
    // The results of sending mail and opening the site are ignored: the dialog stays open even if
    // they fail, as it does for unknown identifiers.
    case kSupportMail: OnSupportMail(); return true;
    case kWebSite: OpenMakerWebSite(); return true;
    case kOk:
    case 0: return false;
    default: return true;
    }
}

void CAboutDlg::OnInitDialog(const char* versionText)
{
    version = versionText ? versionText : "";
    const size_t dot = version.rfind('.');
    buildNumber = std::to_string(dot == std::string::npos ? 0 : atoi(version.c_str() + dot + 1));
    productName = "Vantrel Viewer";
}
