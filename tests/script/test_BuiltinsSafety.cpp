// What scripts of downloaded scenes may reach through the player builtins: programs and
// documents ("runprogram", "website") only inside the scene's folders and after the user agreed,
// web addresses only over http and https, search folders and state files confined, and the data
// messages and plug-in calls as the engine receives them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "BuiltinRecorder.h"
#include "foundation/AppContext.h"
#include "script/LispEval.h"
#include "script/ScriptFiles.h"
#include "win32/MessageBox.h"
#include "tests/support/FakePlayers.h"
#include "foundation/DeviceServices.h"
#include "script/ScriptPlayer.h"

namespace
{
// Answers handed out in order, one for each box shown. A test fills the queue before it runs a
// text; an empty queue stands for a box that nobody answers.
std::deque<int> g_answers;
std::vector<std::string> g_boxes;

// Takes the place of the real message box from SetUp to TearDown. The text is recorded before the
// queue is looked at, so a box without an answer still counts: the notes.txt row with no answers
// expects one box and nil.
int Presenter(HWND, const char* text, const char*, UINT style)
{
    g_boxes.push_back(text ? text : "");
    if (g_answers.empty()) return pl_DefaultMessageBoxAnswer(style); // as nobody could answer
    const int answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

// A text's result as printed; "<none>" after an error.
std::string RunText(const std::string& text)
{
    // Each text gets its own evaluator, so a variable set by one text is unknown to the next. What
    // carries over lies outside it: settings, files and the installed player.
    CLispEvaluator ev;
    vn_LispCell* r = ev.EvaluateString(text, "test");
    if (!r) return "<none>";
    std::string out;
    ev.PrintCell(r, out, true);
    return out;
}

// A file that cannot be opened reads as an empty string, which is what the checks for programs
// that must not have run compare with.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BuiltinsSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vn_builtinsafetyXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // mkdir makes one level only, so a parent has to stand before its child in this list.
        for (const char* folder : {"/scenes", "/scenes/sub", "/outside", "/bin"})
            mkdir((root_ + folder).c_str(), 0700);
        Write(root_ + "/scenes/notes.txt", "notes");
        // The next two names hold a shell separator and a leading dash. The files really exist, so
        // the table can expect them to open under their whole names.
        Write(root_ + "/scenes/a;b", "x");
        Write(root_ + "/scenes/-x", "x");
        Write(root_ + "/outside/secret.txt", "secret");
        // Stand-ins first on PATH: each writes its arguments, one a line, to <name>.args.
        Program(root_ + "/bin/xdg-open", root_ + "/xdg-open.args");
        Program(root_ + "/scenes/tool", root_ + "/tool.args");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (root_ + "/bin:" + savedPath_).c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        // Makes the scenes folder the scene's own. No such file is written; the tests need only
        // its path. Both this and XDG_DATA_HOME are set before the data folder is asked for.
        qk_App().player.sceneFileName = root_ + "/scenes/Game.tvs";
        data_ = vn_ScriptDataFolder(true);
        ASSERT_FALSE(data_.empty());
        g_answers.clear();
        g_boxes.clear();
        pl_SetMessageBoxPresenter(&Presenter);
    }
    void TearDown() override
    {
        pl_SetMessageBoxPresenter(nullptr);
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        qk_App().player.sceneFileName.clear();
        // The lists belong to the application and outlive the fixture; left filled, they would
        // carry folders of a deleted tree into the next test.
        for (auto& list : qk_App().settings.searchLists)
            list.clear();
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // Writes a shell script that records its arguments. The quoted "$@" keeps an argument with
    // spaces whole, and printf prints dashes and backslashes as they are, so the record shows
    // exactly where one argument ends and the next begins.
    static void Program(const std::string& path, const std::string& record)
    {
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record
                            << "'\n";
        chmod(path.c_str(), 0755);
    }
    // The stand-in's record once it appeared (programs start in the background).
    std::string Args(const char* name, bool wait = true)
    {
        const std::string path = root_ + "/" + name + ".args";
        // Polls about once a millisecond, 3000 times at most. A program that never starts then
        // gives an empty text and a failed comparison, not a test that hangs.
        for (int i = 0; wait && i < 3000 && access(path.c_str(), F_OK) != 0; ++i)
            usleep(1000);
        // The shell creates the record when it opens the redirection, before the loop has printed
        // anything, so the printing gets another 20 ms. Without waiting, this pause is also the
        // time in which an unwanted program could show itself.
        usleep(20000);
        std::string text = Read(path);
        // Removed so that the next case cannot take this run's record for its own.
        unlink(path.c_str());
        return text;
    }
    // Resolves links, as the temporary folder may be reached through one. The path must exist,
    // otherwise the result is empty.
    std::string Canonical(const std::string& path)
    {
        char buffer[PATH_MAX];
        return realpath(path.c_str(), buffer) ? buffer : "";
    }
    std::string Lisp(const std::string& text) { return RunText(text); }
    // root_ has no slash at its end, while data_ must end in one, since the tests append file
    // names straight to it.
    std::string root_, data_, savedPath_;
};
} // namespace

TEST_F(BuiltinsSafetyTest, ProgramsAndAddresses)
{
    struct Case
    {
        std::string text;
        // Rows that expect a refusal without a question still queue IDYES: should a box appear
        // after all, it would be agreed to, and the box count and the result would both give it
        // away.
        std::deque<int> answers;
        std::string result;
        size_t boxes;
        const char* program; // the stand-in that must have run, or null for none
        // One argument a line. In the tool row the quoted "two words" stays on one line, while the
        // unquoted $(touch pwned) is split at its blank into two plain arguments and nothing
        // expands it.
        std::string argv;
    };
    // Programs are expected to receive full resolved paths. For "-x" the argument therefore begins
    // with a slash and cannot be read as an option.
    const std::string scenes = Canonical(root_ + "/scenes");
    const std::vector<Case> cases = {
        {"(website \"https://example.org/?q=a;b&c\")",
         {},
         "T",
         0,
         "xdg-open",
         "https://example.org/?q=a;b&c\n"},
        {"(runprogram \"http://example.org\")", {}, "T", 0, "xdg-open", "http://example.org\n"},
        {"(runprogram \"file:///etc/passwd\")", {IDYES}, "nil", 0, nullptr, ""},
        {"(website \"mailto:someone@example.org\")", {IDYES}, "nil", 0, nullptr, ""},
        {"(runprogram \"notes.txt\")", {IDYES}, "T", 1, "xdg-open", scenes + "/notes.txt\n"},
        {"(runprogram \"notes.txt\")", {IDNO}, "nil", 1, nullptr, ""},
        {"(runprogram \"notes.txt\")", {}, "nil", 1, nullptr, ""}, // nobody answers: No
        {"(runprogram \"" + root_ + "/outside/secret.txt\")", {IDYES}, "nil", 0, nullptr, ""},
        {"(runprogram \"../outside/secret.txt\")", {IDYES}, "nil", 0, nullptr, ""},
        {"(runprogram \"/etc/passwd\")", {IDYES}, "nil", 0, nullptr, ""},
        {"(runprogram \"$(touch pwned)\")", {IDYES}, "nil", 0, nullptr, ""},
        {"(runprogram \"a;b\")", {IDYES}, "T", 1, "xdg-open", scenes + "/a;b\n"},
        {"(runprogram \"-x\")", {IDYES}, "T", 1, "xdg-open", scenes + "/-x\n"},
        {"(runprogram \"tool\" \"one \\\"two words\\\" ;three $(touch pwned)\")",
         {IDYES},
         "T",
         1,
         "tool",
         "one\ntwo words\n;three\n$(touch\npwned)\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Replaces the whole queue, because a refused row leaves its IDYES unused and the next row
        // would otherwise get it.
        g_answers = c.answers;
        g_boxes.clear();
        EXPECT_EQ(Lisp(c.text), c.result);
        EXPECT_EQ(g_boxes.size(), c.boxes);
        if (c.program)
            EXPECT_EQ(Args(c.program), c.argv);
        else
        {
            // No record is expected here, so waiting for one would cost each refused row the full
            // three seconds.
            EXPECT_EQ(Args("xdg-open", false), "");
            EXPECT_EQ(Args("tool", false), "");
        }
        // Looks in the working folder and then in the scene's folder, the places where a shell
        // would have left the file had it run the touch.
        EXPECT_NE(access("pwned", F_OK), 0);
        EXPECT_NE(access((root_ + "/scenes/pwned").c_str(), F_OK), 0);
    }
    // The question names the file and the parameters.
    g_answers = {IDNO};
    g_boxes.clear();
    EXPECT_EQ(Lisp("(runprogram \"tool\" \"--all\")"), "nil");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find(scenes + "/tool"), std::string::npos);
    EXPECT_NE(g_boxes[0].find("--all"), std::string::npos);
}

TEST_F(BuiltinsSafetyTest, SearchFoldersAndStateFiles)
{
    const std::string scenes = root_ + "/scenes";
    EXPECT_EQ(Lisp("(addtosearchpath 0 \"" + scenes + "/sub\")"), "T");
    EXPECT_EQ(Lisp("(addtosearchpath 1 \"" + data_ + "\")"), "T");
    EXPECT_EQ(Lisp("(addtosearchpath 0 \"" + root_ + "/outside\")"), "nil");
    // As plain text this path starts with the scene's folder; only once the ".." is resolved does
    // it turn out to lie outside.
    EXPECT_EQ(Lisp("(addtosearchpath 0 \"" + scenes + "/../outside\")"), "nil");
    EXPECT_EQ(Lisp("(addtosearchpath 0 \"/tmp\")"), "nil");
    EXPECT_EQ(Lisp("(addtosearchpath 4 \"" + scenes + "/sub\")"), "nil"); // never the plug-in list
    EXPECT_EQ(qk_App().settings.searchLists[VN_KIND_PLUGINS].size(), 0u);
    // Must come after the refusals above, since it lifts the one for this same folder.
    vn_ScriptAllowUserPath((root_ + "/outside").c_str());
    EXPECT_EQ(Lisp("(addtosearchpath 0 \"" + root_ + "/outside\")"), "T"); // the user picked it

    // From here on the table's slots only record. Of the six texts below, the two answered with T
    // may reach them.
    recorder::Scope record;
    EXPECT_EQ(Lisp("(savescenestate \"state.sav\")"), "T");
    EXPECT_EQ(Lisp("(savescenestate \"../state.sav\")"), "nil");
    EXPECT_EQ(Lisp("(savescenestate \"/tmp/state.sav\")"), "nil");
    EXPECT_EQ(Lisp("(saveimagetofile \"img\" \"" + scenes + "/shot.png\")"), "nil");
    EXPECT_EQ(Lisp("(saveimagetofile \"img\" \"shot.png\")"), "T");
    // The file exists, so the nil below is about its place and not about a missing file. Allowing
    // the folder for searches has not opened it to state files either.
    Write(root_ + "/outside/state.sav", "x");
    EXPECT_EQ(Lisp("(loadscenestate \"../outside/state.sav\")"), "nil");
    ASSERT_EQ(recorder::Calls().size(), 2u);
    EXPECT_EQ(recorder::Calls()[0], "SaveSceneState(\"" + data_ + "state.sav\")");
    EXPECT_EQ(recorder::Calls()[1], "SaveImageToFile(img,\"" + data_ + "shot.png\")");
}

namespace
{
// A player window that records the data messages and the plug-in calls it is asked for.
class RecordingPlayer : public scenetest::FakePlayer, public vn_ScriptPlayer
{
public:
    struct Sent
    {
        uint32_t kind;
        std::vector<uint8_t> bytes;
        std::string player;
        // A null player is stored as an empty name, so toAll is what tells a message to everyone
        // from one to a player named "".
        bool toAll, guaranteed;
    };
    std::vector<Sent> sent;
    std::vector<std::string> calls;
    bool callAnswer = true;
    // The network session the data messages go through.
    struct Session : testsupport::StubNetworkSession
    {
        // Points at the owning player's list, set in its constructor. A copied player would still
        // record into the original's list.
        std::vector<Sent>* sent = nullptr;
        bool Connected() const override { return true; }
        bool SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes, const char* player,
                            bool guaranteed) override
        {
            const uint8_t* p = static_cast<const uint8_t*>(payload);
            // The bytes are copied, as the tests look at them after the call has returned and the
            // sender's buffer may be gone.
            sent->push_back({kind, std::vector<uint8_t>(p, p + bytes), player ? player : "",
                             player == nullptr, guaranteed});
            return true;
        }
    };
    Session session;
    RecordingPlayer() { session.sent = &sent; }
    vn_NetworkSession* NetworkSession() override { return &session; }
    // Writes each of the six pairs as its type number, followed by the value for integers, reals
    // and texts. The type decides which union member may be read; other types show the number
    // alone, as in "(7)".
    bool PlugInsCallFunction(const int types[6], void* values) override
    {
        const vn_VarUnion* v = static_cast<const vn_VarUnion*>(values);
        std::string line;
        for (int i = 0; i < 6; ++i)
        {
            line += "(" + std::to_string(types[i]);
            if (types[i] == VN_VAR_INT) line += "," + std::to_string(v[i].i);
            // Keeps three characters, "2.500000" becoming "2.5", so a real used here needs a
            // single digit before its point.
            if (types[i] == VN_VAR_REAL) line += "," + std::to_string(v[i].f).substr(0, 3);
            if (types[i] == VN_VAR_TEXT) line += "," + std::string(v[i].text);
            line += ")";
        }
        calls.push_back(line);
        return callAnswer;
    }
};

class BuiltinsSeamTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::InstallPlayer(&player); }
    void TearDown() override { testsupport::RemovePlayer(&player); }
    RecordingPlayer player;
    std::string Lisp(const std::string& text) { return RunText(text); }
};
} // namespace

TEST_F(BuiltinsSeamTest, DataMessagesCarryTheNegatedNumberAndTheText)
{
    EXPECT_EQ(Lisp("(networksenddatamessage T 5 \"ab\")"), "T");
    ASSERT_EQ(player.sent.size(), 1u);
    const RecordingPlayer::Sent& s = player.sent[0];
    EXPECT_EQ(s.kind, 10u);
    EXPECT_TRUE(s.toAll);
    EXPECT_FALSE(s.guaranteed);
    // Four bytes of number, two letters and the closing zero make 7; the empty text further down
    // gives 4 + 1 = 5.
    ASSERT_EQ(s.bytes.size(), 7u);
    int32_t number = 0;
    // Copied out because the byte vector promises no alignment for an int32_t.
    std::memcpy(&number, s.bytes.data(), 4);
    EXPECT_EQ(number, -5);
    EXPECT_EQ(s.bytes[4], 'a');
    EXPECT_EQ(s.bytes[5], 'b');
    EXPECT_EQ(s.bytes[6], 0);
    EXPECT_EQ(Lisp("(networksenddatamessage \"you\" 1 \"\" 1)"), "T");
    ASSERT_EQ(player.sent.size(), 2u);
    EXPECT_EQ(player.sent[1].player, "you");
    EXPECT_TRUE(player.sent[1].guaranteed);
    EXPECT_EQ(player.sent[1].bytes.size(), 5u);
    // Zero and negative numbers are errors, not nil, and the count below shows that nothing was
    // sent for them.
    EXPECT_EQ(Lisp("(networksenddatamessage T 0 \"ab\")"), "<none>");
    EXPECT_EQ(Lisp("(networksenddatamessage T -3 \"ab\")"), "<none>");
    EXPECT_EQ(player.sent.size(), 2u);
}

TEST_F(BuiltinsSeamTest, CallFunctionHandsSixPairs)
{
    EXPECT_EQ(Lisp("(callfunction 1 2.5 \"text\" T)"), "T");
    ASSERT_EQ(player.calls.size(), 1u);
    // The missing fifth and sixth arguments are filled up as type 6, while T has a type of its
    // own, 7.
    EXPECT_EQ(player.calls[0], "(0,1)(1,2.5)(3,text)(7)(6)(6)");
    // nil, a symbol and a list all arrive as type 6 without a value, and the seventh argument, 7,
    // is dropped.
    EXPECT_EQ(Lisp("(callfunction nil 'sym '(1 2) 4 5 6 7)"), "T");
    EXPECT_EQ(player.calls[1], "(6)(6)(6)(0,4)(0,5)(0,6)");
    player.callAnswer = false; // a plug-in answering false: nil
    EXPECT_EQ(Lisp("(callfunction \"stop\")"), "nil");
    // Nothing reaches a host page.
    EXPECT_EQ(Lisp("(calljavascript \"f\" \"a\" \"b\" \"c\")"), "nil");
}

namespace
{
// A player window with one scene event whose code a plug-in replaces while it runs.
class EventPlayer : public RecordingPlayer
{
public:
    vn_FileBuffer* loopCode = nullptr;
    // Every name but SceneLoop gets an index for which SceneEventCode below has no slot.
    int SceneEventIndex(const char* name) override { return std::strcmp(name, "SceneLoop") == 0 ? 0 : 47; }
    vn_FileBuffer** SceneEventCode(int event) override { return event == 0 ? &loopCode : nullptr; }
    // Records the call first, then replaces the event's code while the evaluator is still inside
    // callfunction. The answer is that of the setter, so callAnswer has no effect here.
    bool PlugInsCallFunction(const int types[6], void* values) override
    {
        RecordingPlayer::PlugInsCallFunction(types, values);
        auto set = VN_API_ENTRY(vn_PFN_SetSceneEventCode, vn_GetApiTable(), VN_SLOT_SetSceneEventCode);
        return set("SceneLoop", "(setq replaced 1)");
    }
};
} // namespace

TEST(BuiltinsEventCode, ReplacingTheRunningCodeKeepsItUntilItReturns)
{
    EventPlayer player;
    testsupport::InstallPlayer(&player);
    auto set = VN_API_ENTRY(vn_PFN_SetSceneEventCode, vn_GetApiTable(), VN_SLOT_SetSceneEventCode);
    ASSERT_TRUE(set("SceneLoop", "(callfunction 1) (setq after \"still read\") (setq last 2)"));
    // Taken before the run, because loopCode points at the replacement afterwards. The test does
    // not touch this buffer again once EvaluateText has returned.
    vn_FileBuffer* running = player.loopCode;
    ASSERT_NE(running, nullptr);
    CLispEvaluator ev;
    // The plug-in replaces the code from inside its own run; the rest of the old text is still
    // read (under ASan a freed buffer would show here).
    ev.EvaluateText(running, "SceneLoop");
    EXPECT_EQ(player.calls.size(), 1u);
    vn_LispCell* after = ev.SymbolValue(ev.MakeSymbol("after"));
    ASSERT_EQ(after->type, LISP_STRING);
    EXPECT_STREQ(after->value.text, "still read");
    auto get = VN_API_ENTRY(vn_PFN_GetSceneEventCode, vn_GetApiTable(), VN_SLOT_GetSceneEventCode);
    EXPECT_STREQ(get("SceneLoop"), "(setq replaced 1)");
    // Clears the stored replacement while the player is still installed; EventPlayer has no
    // destructor that would release it.
    ASSERT_TRUE(set("SceneLoop", nullptr));
    testsupport::RemovePlayer(&player);
}
