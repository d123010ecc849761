// SeamSlot.h - where a seam's implementation is installed: one per seam class, with the class's
// own default (every entry answering "nothing there") standing in until an implementation is
// installed, so the accessor never gives null and callers never test for one.
#pragma once

template <class Seam> class vn_SeamSlot
{
public:
    Seam& Get()
    {
        static Seam none;
        return installed_ ? *installed_ : none;
    }
    // Null puts the default back.
    void Install(Seam* seam) { installed_ = seam; }

private:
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
