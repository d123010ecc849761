// Deformers.h - the deformer alterations: Bend, Twist, Taper, Skew, Stretch, Wave, Ripple and
// Noise. They move the selected vertices only; counts, selection and layout stay.
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterBend(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterTwist(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterTaper(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterSkew(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterStretch(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterWave(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterRipple(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterNoise(vn_Object* object, vn_Alteration* alteration);
