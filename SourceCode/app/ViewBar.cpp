// ViewBar.cpp - the sizing bar hosting a form view.
#include "app/ViewBar.h"

#include <algorithm>

#include "app/GameVariables.h"
#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "ui/Ui.h"

namespace
{
// The application's main window: the frame of a bar made without a create context.
void* MainFrame()
{
    if (CMainApplication* window = qk_PlayerWindow()) return window->MainWindowHandle();
    return qk_App().player.mainWindow;
}
} // namespace

bool CViewBar::Create(const char* parent, const vn_ViewClass& viewClass, const vn_CreateContext* context,
                      const char* title, unsigned style, int id)
{
    m_context = context ? *context : vn_CreateContext{};
    if (!context) m_context.currentFrame = MainFrame();
    m_context.viewClass = &viewClass;
    m_parent = parent ? parent : "";
    m_title = title ? title : "";
    m_style = style;
    m_id = id;
    m_clientWidth = m_clientHeight = -1;
    return OnCreate();
}

bool CViewBar::OnCreate()
{
    // The inner frame makes the view of the class; without it the bar is not made.
    m_view =
        m_context.viewClass && m_context.viewClass->create ? m_context.viewClass->create(m_context) : nullptr;
    if (!m_view)
    {
        vn_LogMessage("View bar \"%s\": the view %s could not be made", m_title.c_str(),
                      m_context.viewClass ? m_context.viewClass->name : "(none)");
        return false;
    }
    return true;
}

void CViewBar::OnSize(float width, float height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    if (m_view) m_view->OnSize(width, height);
}

void CViewBar::Client()
{
    const float width = std::max(pl_ui::AvailableWidth(), 1.0f),
                height = std::max(pl_ui::AvailableHeight(), 1.0f);
    if (width != m_clientWidth || height != m_clientHeight) OnSize(width, height);
    if (pl_ui::BeginChild(m_id + 1, width, height)) m_view->Draw();
    pl_ui::EndChild();
}

void CViewBar::Draw()
{
    if (!m_view) return;
    const CGameVariables* gv = qk_GameVariables();
    const bool needCtrl = !gv || gv->barsNeedCtrl;
    if (!m_floating)
    {
        if (pl_ui::Gripper(m_id, GripperAtLeft(), needCtrl)) m_floating = true;
        Client();
        return;
    }
    // Floating: a panel of its own, first at the frame's top-left corner, of the floating size.
    const float s = pl_ui::Scale();
    const std::string panel = m_title + "##bar" + std::to_string(m_id);
    pl_ui::Begin(panel.c_str(), 10 * s, 10 * s, floatWidth * s, floatHeight * s, pl_ui::kPanelFirstPlace,
                 nullptr);
    const bool dock = pl_ui::TitleDoubleClicked(needCtrl);
    Client();
    pl_ui::End();
    if (dock) m_floating = false;
}
