// The web connect window's model with real sessions on 127.0.0.1: host and connect (a connect
// while the launcher is open ends it to join), chat on Enter, views renamed, refused, deleted and
// exchanged, files loaded twice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "app/CameraViews.h"
#include "app/Internet.h"
#include "app/PlenwickApp.h"
#include "app/WebConnect.h"
#include "foundation/Utility.h"
#include "win32/MessageBox.h"

namespace
{
// Texts of the message boxes raised so far, in order. It is a global, so SetUp empties it to keep
// one test's boxes out of the next.
std::vector<std::string> g_shown;
// Replies for coming boxes, taken from the front. Once it runs dry, Present answers with the
// default for the box style, so a test queues just the answers it depends on.
std::deque<int> g_answers;
int Present(HWND, const char* text, const char*, UINT style)
{
    // A null text is kept as an empty string, because building a std::string from null is
    // undefined.
    g_shown.push_back(text ? text : "");
    if (g_answers.empty()) return pl_DefaultMessageBoxAnswer(style);
    const int a = g_answers.front();
    g_answers.pop_front();
    return a;
}

// A peer that keeps the camera views it receives.
struct Peer
{
    Peer()
    {
        // Port 0 leaves the choice of a free port to the system, so the real number has to be read
        // from ListeningPort() after hosting.
        net.port = 0;
        net.post = [this](UINT message, WPARAM w, LPARAM l)
        {
            if (message == CPlenwickApp::kMsgNetCameraView || message == CPlenwickApp::kMsgNetChat)
            {
                const auto* p = reinterpret_cast<vn_NetPayload*>(w);
                std::lock_guard<std::mutex> lock(mutex);
                // The size must match exactly, since FromBytes gets a pointer without a length. A
                // payload of another size is not recorded but is still freed below.
                if (message == CPlenwickApp::kMsgNetCameraView && p->bytes.size() == sizeof(vn_CameraView))
                {
                    vn_CameraView v;
                    v.FromBytes(p->bytes.data());
                    views.push_back(v);
                }
                else if (message == CPlenwickApp::kMsgNetChat)
                    chats.push_back(p->Text());
            }
            // Both parameters are freed for every message, also the kinds not recorded above. The
            // tests therefore read the copies in views and chats, never the payload.
            qk_FreeNetPayload(w);
            qk_FreeNetPayload(uintptr_t(l));
            net.MessageTaken();
            return true;
        };
    }
    // Polls up to 500 times with 10 ms pauses, so it gives up after about five seconds. The
    // condition runs with the mutex held: it may read views and chats directly, but must not lock
    // the mutex again.
    template <class F> bool WaitFor(F ok)
    {
        for (int i = 0; i < 500; ++i)
        {
            {
                // The lock ends before the sleep, so the post callback can add messages between
                // two polls.
                std::lock_guard<std::mutex> lock(mutex);
                if (ok()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    CInternet net;
    std::mutex mutex;
    std::vector<vn_CameraView> views;
    std::vector<std::string> chats;
};

class WebConnectTest : public ::testing::Test
{
protected:
    // The host structure is filled with pointers to this fixture's members before the dialog is
    // made from it, and a test can then watch those members change.
    void SetUp() override
    {
        log_ = tmpfile();
        qk_SetLogStream(log_);
        g_shown.clear();
        g_answers.clear();
        pl_SetMessageBoxPresenter(Present);
        host_.sendViewChange = &send_;
        host_.recvViewChange = &recv_;
        host_.userName = &user_;
        host_.joinHost = &joinHost_;
        host_.hostAddress = &hostAddress_;
        // Reads the flag when called, so a test may set launcherOpen_ after SetUp.
        host_.launcherOpen = [this] { return launcherOpen_; };
        host_.endLauncher = [this](int result) { launcherResult_ = result; };
        dlg_ = std::make_unique<CWebConnectDlg>(hosting_.net, host_);
        dlg_->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The dialog goes first, while the presenter and the log are still in place. The log
        // stream is detached before its file is closed, so nothing can write to a closed file.
        dlg_.reset();
        pl_SetMessageBoxPresenter(nullptr);
        qk_SetLogStream(nullptr);
        fclose(log_);
    }
    // Hosts through the dialog, then connects joiner_ over loopback. The order matters, as the
    // listening port is known only once the session is up.
    void HostAndJoin(const char* name)
    {
        dlg_->userNameEdit = "Host";
        dlg_->OnHost();
        ASSERT_TRUE(dlg_->ConnectionControlsOn());
        ASSERT_TRUE(joiner_.net.ConnectToHost(
            ("127.0.0.1:" + std::to_string(hosting_.net.ListeningPort())).c_str(), name));
    }

    FILE* log_ = nullptr;
    // The dialog works on hosting_.net in every test, also where it connects out instead of
    // hosting; joiner_ is the far end when it hosts.
    Peer hosting_, joiner_;
    vn_WebConnectHost host_;
    bool send_ = true, recv_ = false, joinHost_ = false, launcherOpen_ = false;
    int launcherResult_ = 0;
    std::string user_ = "Me", hostAddress_;
    std::unique_ptr<CWebConnectDlg> dlg_;
};

TEST_F(WebConnectTest, HostThenChatOnEnter)
{
    // Both values come from the fixture through the host structure: send_ is true and user_ is
    // "Me".
    EXPECT_TRUE(dlg_->sendViewBox);
    EXPECT_EQ(dlg_->userNameEdit, "Me");
    HostAndJoin("Ann");
    EXPECT_EQ(dlg_->statusLines.back(), "Hosting Web connection.");
    dlg_->SetTab(CWebConnectDlg::kTabChat);
    dlg_->chatEdit = "hello all";
    dlg_->OnEnter();
    EXPECT_TRUE(dlg_->chatEdit.empty());
    // The chat crosses a real connection, so its arrival has to be waited for.
    EXPECT_TRUE(joiner_.WaitFor([&] { return joiner_.chats.size() == 1; }));
    dlg_->AddChatLine("Ann", "[CONNECTED]");
    EXPECT_EQ(dlg_->chatLines.back(), "<Ann>: [CONNECTED]");
    // This line shows up in the status list as well as in the chat list, in the same form.
    EXPECT_EQ(dlg_->statusLines.back(), "<Ann>: [CONNECTED]");
    dlg_->OnCloseConnection();
    EXPECT_FALSE(dlg_->ConnectionControlsOn());
    EXPECT_EQ(dlg_->statusLines.back(), "Web connection closed.");
}

TEST_F(WebConnectTest, AConnectWhileTheLauncherIsOpenEndsItToJoin)
{
    Peer far;
    ASSERT_TRUE(far.net.HostSession("Far"));
    // The address control holds four numbers: the far host's port comes from the connect text's
    // default, so point that at it.
    hosting_.net.port = far.net.ListeningPort();
    launcherOpen_ = true;
    dlg_->userNameEdit = "Ann";
    dlg_->OnConnect();
    EXPECT_EQ(dlg_->statusLines.back(), "Conected to Web connection.");
    EXPECT_TRUE(joinHost_);
    EXPECT_EQ(hostAddress_, "127.0.0.1");
    // Joining fills the two outputs and also ends the launcher with the play result; closing the
    // connection below clears the outputs again.
    EXPECT_EQ(launcherResult_, CWebConnectDlg::kPlayResult);
    dlg_->OnCloseConnection();
    EXPECT_FALSE(joinHost_);
    EXPECT_TRUE(hostAddress_.empty());
    hosting_.net.port = 1; // nobody there
    // A short limit keeps the attempt that has to fail from holding up the test.
    hosting_.net.connectTimeoutMs = 300;
    dlg_->OnConnect();
    EXPECT_EQ(dlg_->statusLines.back(), "Connecting failed.");
}

TEST_F(WebConnectTest, RenamingRefusesCommasAndKeeps55Characters)
{
    dlg_->AddCameraView();
    EXPECT_TRUE(dlg_->editingLabel);
    EXPECT_STREQ(dlg_->Views()[0].name, "CameraName");
    // The second argument tells whether the edit was cancelled; here it was not, so the text is
    // checked.
    EXPECT_FALSE(dlg_->OnEndLabelEdit("a,b", false));
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0],
              "Names cannot contain the characters ~`',\\/().\"^@!&*;:?|%\nPlease use a different name.");
    EXPECT_TRUE(dlg_->editingLabel); // the editor opens again
    const std::string sixty(60, 'n');
    EXPECT_TRUE(dlg_->OnEndLabelEdit(sixty.c_str(), false));
    // Sixty characters are accepted without a refusal and cut to the first 55.
    EXPECT_EQ(std::string(dlg_->Views()[0].name), sixty.substr(0, 55));
    EXPECT_TRUE(dlg_->OnEndLabelEdit("ignored", true)); // cancelled
    EXPECT_EQ(std::string(dlg_->Views()[0].name), sixty.substr(0, 55));
}

TEST_F(WebConnectTest, TheMultiplierGoesToEveryViewAndNoSelectionDisablesTheFields)
{
    dlg_->SelectView(-1);
    EXPECT_FALSE(dlg_->ViewFieldsEnabled());
    dlg_->AddCameraView();
    dlg_->AddCameraView();
    dlg_->AddCameraView();
    // Each added view becomes the selected one, so three adds leave index 2 selected.
    EXPECT_EQ(dlg_->selected, 2);
    EXPECT_TRUE(dlg_->ViewFieldsEnabled());
    dlg_->fields[CWebConnectDlg::kFovMultiplier] = "2.5";
    dlg_->fields[CWebConnectDlg::kOffsetY] = "1+2"; // edits are evaluated
    // Passing true carries the fields into the views. The multiplier reaches all three, while the
    // offset goes to the selected view alone, which is why view 0 keeps 0.
    dlg_->Exchange(true);
    for (const vn_CameraView& v : dlg_->Views())
        EXPECT_FLOAT_EQ(v.fovMultiplier, 2.5f);
    EXPECT_FLOAT_EQ(dlg_->Views()[2].offset[1], 3.0f);
    EXPECT_FLOAT_EQ(dlg_->Views()[0].offset[1], 0.0f);
    // A change under 0.00001 is no change.
    dlg_->fields[CWebConnectDlg::kOffsetY] = "3.000001";
    dlg_->Exchange(true);
    EXPECT_FLOAT_EQ(dlg_->Views()[2].offset[1], 3.0f);
}

TEST_F(WebConnectTest, DeletingAViewWhileConnectedSendsTheDefaultView)
{
    HostAndJoin("Ann");
    dlg_->AddCameraView();
    ASSERT_TRUE(dlg_->OnEndLabelEdit("Ann", false));
    ASSERT_TRUE(joiner_.WaitFor([&] { return joiner_.views.size() == 1; }));
    // The first view to arrive already has the new name, so it was the rename that sent it, not
    // the add before it.
    EXPECT_STREQ(joiner_.views[0].name, "Ann");
    // Answering No keeps the view; only the Yes below removes it and sends the joiner a second
    // view with default values.
    g_answers = {IDNO};
    dlg_->OnDelete();
    EXPECT_EQ(dlg_->Views().size(), 1u);
    g_answers = {IDYES};
    dlg_->OnDelete();
    EXPECT_TRUE(dlg_->Views().empty());
    ASSERT_TRUE(joiner_.WaitFor([&] { return joiner_.views.size() == 2; }));
    EXPECT_STREQ(joiner_.views[1].name, "CameraName");
    EXPECT_FLOAT_EQ(joiner_.views[1].fovMultiplier, 1.0f);
    EXPECT_EQ(g_shown.back(), "Delete Camera View (Ann)?");
}

TEST_F(WebConnectTest, LoadingTwiceDoublesTheListAndSavingNothingSaysSo)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char dir[] = "/tmp/vn_webconnectXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/views.cam";
    EXPECT_FALSE(dlg_->SaveCameraViews(path.c_str()));
    EXPECT_EQ(g_shown.back(), "Nothing to Save.");
    dlg_->AddCameraView();
    dlg_->AddCameraView();
    ASSERT_TRUE(dlg_->SaveCameraViews(path.c_str()));
    dlg_->ClearCameraViews();
    ASSERT_TRUE(dlg_->LoadCameraViews(path.c_str()));
    ASSERT_TRUE(dlg_->LoadCameraViews(path.c_str()));
    // Loading appends: the list was cleared, then two views came in twice, giving 4 views, 4 tree
    // items and the last index, 3, selected.
    EXPECT_EQ(dlg_->Views().size(), 4u);
    EXPECT_EQ(dlg_->treeItems.size(), 4u);
    EXPECT_EQ(dlg_->selected, 3);
    EXPECT_FALSE(dlg_->LoadCameraViews((std::string(dir) + "/none.cam").c_str()));
    EXPECT_NE(g_shown.back().find("Can't load or find camera views file"), std::string::npos);
    // rmdir removes only an empty directory, so the file goes first.
    std::remove(path.c_str());
    rmdir(dir);
}
} // namespace
