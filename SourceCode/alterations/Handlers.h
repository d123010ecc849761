// Handlers.h - installs the handlers of the alteration kinds this subsystem brings.
#pragma once

class vn_SceneAlterations;

// Fills the handler table (qk_SetAlterationHandler) with every kind built here and the deferred
// blend-weight painter, and installs the alterations' scene seam.
void qk_InstallAlterationHandlers();
// The alterations' side of the scene (vn_SceneAlterations): the MODIFIER values after the kind
// (vn_Alteration::ReadAfterKind), the face-mode selection and the averaged normals.
vn_SceneAlterations& qk_AlterationsSceneSeam();
