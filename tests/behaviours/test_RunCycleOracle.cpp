// The run cycle and activation against a plain Python transcription
// (tests/oracle/runcycle_oracle.py): thousands of seeded random sequences of events, clock steps
// (long ones, across the 32-bit wrap) and timed frames on the generic, counting and resetting
// kinds; the state fields compared after every operation.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
// Random sequences are written to a text file, a Python script plays them and writes one state
// line per operation, and the test then replays them on real instances, comparing line by line.
// The order of sequences, operations and printed fields is therefore a contract between the two
// sides. A sequence holds the settings of one instance, with length and delay in milliseconds, and
// its operations: E delivers an activation event, C moves the clock by its value, and T is a timed
// frame whose value is not used.
struct Sequence
{
    int kind, choice, action, repeats, length, delay;
    uint32_t clock;
    std::vector<std::pair<char, int64_t>> ops;
};

std::vector<Sequence> RandomSequences(int count)
{
    // The fixed seed gives the same sequences on each run with the same standard library, so a
    // reported sequence number can be looked up again.
    std::mt19937 random(20261229);
    // Picks evenly among the listed entries, so a value listed twice comes up twice as often. The
    // type is 64 bits wide because the clock values do not fit a signed 32-bit integer.
    auto pick = [&](std::initializer_list<int64_t> values)
    {
        std::vector<int64_t> v(values);
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(random)];
    };
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<Sequence> sequences;
    for (int n = 0; n < count; ++n)
    {
        Sequence s{};
        s.kind = int(pick(
            {VN_BEH_MOVE, VN_BEH_TRIGGER_ANIMATION, VN_BEH_MATERIAL_STAGE_IMAGE, VN_BEH_VELOCITY_TRIGGER}));
        // The bound depends on the kind, so that the choice stays a valid index: 0 to 10 for Move,
        // 0 to 3 for the velocity trigger, 0 to 4 for the others.
        s.choice = s.kind == VN_BEH_MOVE               ? below(11)
                   : s.kind == VN_BEH_VELOCITY_TRIGGER ? below(4)
                                                       : below(5);
        s.action = below(4);
        s.repeats = below(4);
        s.length = int(pick({0, 1, 7, 250, 1000, 3000}));
        s.delay = int(pick({0, 0, 300}));
        // The last value lies 4096 ms before the 32-bit wrap, so a few ordinary steps carry the
        // clock across it.
        s.clock = uint32_t(pick({0, 1, 1000, 0xFFFFF000}));
        const int ops = 10 + below(50);
        for (int k = 0; k < ops; ++k)
        {
            // Three in ten are events, three in ten clock steps and four in ten frames. One clock
            // step in twenty is 20 to 50 seconds long, enough for many cycles at once, and about a
            // quarter of the rest are zero.
            const int what = below(10);
            if (what < 3)
                s.ops.push_back({'E', pick({1, 2, 3, 4, 5, 7})});
            else if (what < 6)
                s.ops.push_back({'C', below(20) == 0  ? 20000 + below(30000)
                                      : below(4) == 0 ? 0
                                                      : below(1500)});
            else
                s.ops.push_back({'T', 0});
        }
        sequences.push_back(std::move(s));
    }
    return sequences;
}

class RunCycleOracle : public BehaviourTest
{
};

TEST_F(RunCycleOracle, AgreesWithThePythonTranscription)
{
    const std::vector<Sequence> sequences = RandomSequences(3000);
    // The process id keeps test processes running at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vn_runcycle_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The stream lives in its own block so that it is closed, and its data written out, before
        // the script opens the file.
        std::ofstream input(dir / "sequences.txt");
        for (const Sequence& s : sequences)
        {
            input << "SEQ " << s.kind << ' ' << s.choice << ' ' << s.action << ' ' << s.repeats << ' '
                  << s.length << ' ' << s.delay << ' ' << s.clock << '\n';
            for (const auto& [op, value] : s.ops)
                input << op << ' ' << value << '\n';
            input << "END\n";
        }
    }
    const std::string command = "/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/runcycle_oracle.py " +
                                (dir / "sequences.txt").string() + " " + (dir / "states.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream output(dir / "states.txt");
    int compared = 0;
    for (size_t n = 0; n < sequences.size(); ++n)
    {
        const Sequence& s = sequences[n];
        vn_Object* object = Make(VN_OBJ_BOX, "Thing");
        vn_Animation* a = Add(object, s.kind);
        SetIndex(a, 1, s.choice);
        // Not each kind need have this parameter, hence the test for null. It is in seconds, while
        // WaitStartDelay below takes the same delay in milliseconds.
        if (vn_Param* delay = a->params.FindParam("Start Delay Sec"))
            delay->value.f = float(s.delay) / 1000.0f;
        player.clock = s.clock;
        for (size_t k = 0; k < s.ops.size(); ++k)
        {
            const auto& [op, value] = s.ops[k];
            if (op == 'E')
            {
                bool rebuild = false;
                a->HandleActivationEvent(int(value), rebuild, object, nullptr);
            }
            else if (op == 'C')
                player.clock += uint32_t(value);
            else if (a->Started && !a->WaitStartDelay(s.delay))
                a->AdvanceClock(s.action, s.repeats, s.length, object);
            // One line is read after each operation, including those that change nothing. Skipping
            // one would shift the comparisons that follow.
            std::string line;
            ASSERT_TRUE(std::getline(output, line));
            std::ostringstream mine;
            mine << int(a->Started) << ' ' << a->ToggleState << ' ' << int(a->Reverse) << ' '
                 << a->RepeatsDone << ' ' << a->Elapsed << ' ' << a->LastClock << ' ' << a->DelayLeft;
            ASSERT_EQ(mine.str(), line)
                << "sequence " << n << " (kind " << s.kind << " choice " << s.choice << " action " << s.action
                << " length " << s.length << ") op " << k << ' ' << op << ' ' << value;
            ++compared;
        }
        // Each sequence starts in an empty scene; object and a must not be used after this.
        scene->DeleteAllObjects();
    }
    // Sequences average about 34 operations, so some 100000 comparisons are expected. The bound
    // catches a generator that has come to produce far too little.
    EXPECT_GT(compared, 50000);
    // A failed ASSERT returns before this line, which leaves both files on disk for a closer look.
    std::filesystem::remove_all(dir);
}
} // namespace
