// TroubleDlg.h - the Trouble Shooting dialog's model: the vendors' driver pages, the devices found
// (display adapters, sound devices, input devices) and the support mail with the log attached;
// and the About box's model.
#pragma once

#include <string>
#include <vector>

struct IDirect3D9;
class CControls;

struct vn_VendorLink
{
    const char* name;
    const char* address;
};
constexpr int kTroubleVendorCount = 26;
extern const vn_VendorLink kTroubleVendors[kTroubleVendorCount];
// The maker's web site (the About picture and the Trouble Shooting web site button) and the
// support mail's recipient.
extern const char* const kMakerWebSite;
extern const char* const kSupportAddress;
bool OpenMakerWebSite();

class CTroubleDlg
{
public:
    enum : int
    {
        kDialog = 211,
        kOk = 1,
        kSupportMail = 2, // also the identifier Escape sends: Escape composes the mail
        kWebSite = 3,
        kVendorList = 1147,
        kDeviceList = 1073,
    };
    // Fills both lists. controls: the input devices object, or null (no input section); when it
    // has no DirectInput yet it is set up on the dialog's window for the listing.
    void OnInitDialog(IDirect3D9* direct3d, CControls* controls, void* window);
    // A double click on the vendor list's line; false (nothing opened) below the last line.
    bool OnLinkDoubleClick(int selection);
    bool OnSupportMail();
    // A button or key: false when the dialog ends (OK or the close box, given as 0).
    bool OnCommand(int id);

    std::vector<std::string> vendorLines; // "%s\t%s", one tab stop at 150
    std::vector<std::string> deviceLines;
};

// The machine's devices, one line each: the display adapters, the sound devices ("%s -
// Driver(%s)") and the attached input devices ("%s - %s", instance and product name when they
// differ); a listing that failed is false in its flag (the caller reports it).
struct vn_DeviceLists
{
    std::vector<std::string> display, sound, input;
    bool soundListed = false, inputListed = false;
};
// controls: the input devices object, or null (no input list); when it has no DirectInput yet it
// is set up on window for the listing.
vn_DeviceLists qk_ListDevices(IDirect3D9* direct3d, CControls* controls, void* window);

class CAboutDlg
{
public:
    enum : int
    {
        kDialog = 153,
        kVersion = 1768,
        kBuildNumber = 1767,
        kProductName = 2089,
        kPicture = 1996,
    };
    // versionText: the program's version text ("2.0.0.955").
    void OnInitDialog(const char* versionText);
    std::string version, buildNumber, productName;
};
