// Handlers.h - installs the handlers of the alteration kinds this subsystem brings.
#pragma once

// Fills the handler table (qk_SetAlterationHandler) with every kind built here, the deferred
// blend-weight painter, and the scene's hook to the face selection (vn_SceneHooks).
void qk_InstallAlterationHandlers();
