// DirectMusic over FluidSynth and mpg123, heard through the loopback mix: which files the loader
// takes, the SoundFont a MIDI segment needs, repeats, stopping, and the audio path's volume.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dmusic/DMusic.h"
#include "tests/dsound/LoopbackAudio.h"

namespace
{
std::vector<uint8_t> Fixture(const char* name)
{
    std::string path = std::string(getenv("VN_SOURCE_DIR")) + "/tests/fixtures/sounds/" + name;
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    for (int c; f && (c = fgetc(f)) != EOF;)
        bytes.push_back(uint8_t(c));
    if (f) fclose(f);
    return bytes;
}

class DirectMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &sound_, nullptr), DS_OK);
        ASSERT_EQ(pl_CreateDirectMusicLoader(&loader_), S_OK);
        ASSERT_EQ(pl_CreateDirectMusicPerformance(&performance_), S_OK);
        ASSERT_EQ(performance_->InitAudio(nullptr, &sound_, nullptr, DMUS_APATH_DYNAMIC_STEREO, 128,
                                          DMUSIC_AUDIO_FEATURES_ALL, nullptr),
                  S_OK);
    }
    void TearDown() override
    {
        for (IDirectMusicSegment8* s : segments_)
        {
            s->Unload(performance_);
            s->Release();
        }
        performance_->CloseDown();
        performance_->Release();
        loader_->Release();
        sound_->Release();
        pl_SetMusicSoundFont("/usr/share/sounds/sf2/TimGM6mb.sf2");
    }
    HRESULT Load(const std::vector<uint8_t>& bytes, IDirectMusicSegment8** segment)
    {
        DMUS_OBJECTDESC desc;
        desc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
        desc.guidClass = CLSID_DirectMusicSegment;
        desc.pbMemData = bytes.data();
        desc.llMemLength = int64_t(bytes.size());
        HRESULT hr = loader_->GetObject(&desc, IID_IDirectMusicSegment8, reinterpret_cast<void**>(segment));
        if (SUCCEEDED(hr)) segments_.push_back(*segment);
        return hr;
    }
    IDirectMusicSegment8* Ready(const char* name)
    {
        IDirectMusicSegment8* segment = nullptr;
        EXPECT_EQ(Load(Fixture(name), &segment), S_OK);
        if (segment)
        {
            EXPECT_EQ(segment->Download(performance_), S_OK);
        }
        return segment;
    }
    void Play(IDirectMusicSegment8* segment)
    {
        ASSERT_EQ(performance_->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_NOINVALIDATE, 0, nullptr,
                                              nullptr, nullptr),
                  S_OK);
    }

    LoopbackMode loopback_;
    IDirectSound8* sound_ = nullptr;
    IDirectMusicLoader8* loader_ = nullptr;
    IDirectMusicPerformance8* performance_ = nullptr;
    std::vector<IDirectMusicSegment8*> segments_;
};

TEST_F(DirectMusicTest, TheLoaderTakesMidiRmidAndMp3AndRefusesTheRest)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        HRESULT expected;
    } cases[] = {
        {Fixture("a4.mid"), S_OK},
        {Fixture("a4.rmi"), S_OK},
        {Fixture("tone440.mp3"), S_OK},
        {std::vector<uint8_t>(400, 0x33), DMUS_E_LOADER_FAILEDCREATE},
        {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'D', 'M', 'S', 'G'}, DMUS_E_UNSUPPORTED_STREAM},
        // An RMID whose "data" chunk claims more than the file holds, and one with no MIDI in it.
        {{'R', 'I', 'F', 'F', 20, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0xFF, 0, 0, 0, 'M', 'T'},
         DMUS_E_LOADER_FAILEDCREATE},
        {{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0},
         DMUS_E_LOADER_FAILEDCREATE},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        IDirectMusicSegment8* segment = nullptr;
        EXPECT_EQ(Load(cases[i].bytes, &segment), cases[i].expected) << i;
        EXPECT_EQ(segment != nullptr, cases[i].expected == S_OK) << i;
    }
}

TEST_F(DirectMusicTest, WithoutTheSoundFontMidiIsRefused)
{
    pl_SetMusicSoundFont("/nonexistent/none.sf2");
    IDirectMusicSegment8* segment = nullptr;
    ASSERT_EQ(Load(Fixture("a4.mid"), &segment), S_OK);
    EXPECT_EQ(segment->Download(performance_), DMUS_E_NO_SOUNDFONT);
    EXPECT_EQ(performance_->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr),
              E_INVALIDARG);
}

TEST_F(DirectMusicTest, RepeatsPlayTheFileAgainAndStopEndsAtOnce)
{
    IDirectMusicSegment8* once = Ready("tone440.mp3");
    ASSERT_NE(once, nullptr);
    Play(once);
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_OK);
    RenderFrames(kLoopbackRate); // the half-second file has ended
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_FALSE);

    once->SetRepeats(2);
    Play(once);
    RenderFrames(kLoopbackRate); // two of its three plays
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_OK);
    RenderFrames(kLoopbackRate);
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_FALSE);

    IDirectMusicSegment8* midi = Ready("a4.rmi");
    midi->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    Play(midi);
    RenderFrames(3 * kLoopbackRate);
    EXPECT_EQ(performance_->IsPlaying(midi, nullptr), S_OK);
    Rendered late = RenderFrames(kLoopbackRate / 2);
    EXPECT_GT(AmplitudeAt(late.left, 440.0), 0.002) << "the note comes again";
    EXPECT_EQ(performance_->StopEx(midi, 0, 0), S_OK);
    EXPECT_EQ(performance_->IsPlaying(midi, nullptr), S_FALSE);
    EXPECT_LT(Rms(RenderFrames(2048).left), 1e-6);
}

TEST_F(DirectMusicTest, TheAudioPathsVolumeIsTheGainOfTheMusic)
{
    IDirectMusicSegment8* mp3 = Ready("tone440.mp3");
    mp3->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    Play(mp3);
    double full = AmplitudeAt(RenderFrames(8192).left, 440.0, kLoopbackRate, 4096);
    ASSERT_GT(full, 0.01);
    IDirectMusicAudioPath8* path = nullptr;
    ASSERT_EQ(performance_->GetDefaultAudioPath(&path), S_OK);
    path->SetVolume(-2000, 0);
    // The gain is the stream's: what was queued already plays at the new one (after the mixer's
    // short ramp), within the same loop of the file.
    double quiet = AmplitudeAt(RenderFrames(8192).left, 440.0, kLoopbackRate, 1024);
    EXPECT_NEAR(quiet / full, 0.1, 0.005);
    path->Release();
}
} // namespace
