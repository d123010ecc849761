// SeamSlot.h - where a seam's implementation is installed: one per seam class, with the class's
// own default (every entry answering "nothing there") standing in until an implementation is
// installed, so the accessor never gives null and callers never test for one.
#pragma once

template <class Seam> class vn_SeamSlot
{
public:
    Seam& Get() { return installed_ ? *installed_ : Default(); }
    // Null (or the default itself) puts the default back.
    void Install(Seam* seam) { installed_ = seam == &Default() ? nullptr : seam; }

private:
    static Seam& Default()
    {
        static Seam none;
        return none;
    }
    Seam* installed_ = nullptr;
};

// Defines a seam's accessor (never null) and its installer (null puts the default back) over the
// seam's own slot, in the file that holds the seam's defaults.
#define VN_SEAM_ACCESSORS(Seam, accessor, installer)                                                         \
    namespace                                                                                                \
    {                                                                                                        \
    vn_SeamSlot<Seam> accessor##Slot;                                                                        \
    }                                                                                                        \
    Seam& accessor()                                                                                         \
    {                                                                                                        \
        return accessor##Slot.Get();                                                                         \
    }                                                                                                        \
    void installer(Seam* seam)                                                                               \
    {                                                                                                        \
        accessor##Slot.Install(seam);                                                                        \
    }

// Installs a seam for the life of a scope and puts back the one installed before (tests swapping a
// seam for their own):
//     vn_SeamInstall<vn_ScriptHost> host(qk_ScriptHost, qk_SetScriptHost, &recorder);
// Without a seam it installs nothing and only puts back at the end what is installed now (around
// code that installs an owner's seam itself).
template <class Seam> class vn_SeamInstall
{
public:
    vn_SeamInstall(Seam& (*accessor)(), void (*installer)(Seam*))
        : installer_(installer), previous_(&accessor())
    {
    }
    vn_SeamInstall(Seam& (*accessor)(), void (*installer)(Seam*), Seam* seam)
        : vn_SeamInstall(accessor, installer)
    {
        installer_(seam);
    }
    ~vn_SeamInstall() { installer_(previous_); }
    vn_SeamInstall(const vn_SeamInstall&) = delete;
    vn_SeamInstall& operator=(const vn_SeamInstall&) = delete;

private:
    void (*installer_)(Seam*);
    Seam* previous_;
};
