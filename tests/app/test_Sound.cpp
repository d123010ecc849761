// The sound system on OpenAL's loopback device: names, volumes and frequencies, the exclusive,
// music and instance rules, 3D records, pause, the listener, eviction, decoding checked against
// other decoders (Python's wave, ffmpeg), music heard through the mix, and the silent paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Sound.h"
#include "dsound/DSound.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "tests/dsound/LoopbackAudio.h"
#include "win32/Time.h"

namespace
{
std::string FixtureDir()
{
    return std::string(getenv("VN_SOURCE_DIR")) + "/tests/fixtures/sounds";
}

// The bytes a command writes to its standard output.
std::vector<uint8_t> CommandOutput(const std::string& command)
{
    std::vector<uint8_t> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    uint8_t chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, p)) > 0;)
        out.insert(out.end(), chunk, chunk + n);
    pclose(p);
    return out;
}

// The PCM bytes of a record's buffer.
std::vector<uint8_t> BufferBytes(vn_Sound* sound)
{
    void* data = nullptr;
    DWORD bytes = 0;
    if (!sound->buffer ||
        FAILED(sound->buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER)))
        return {};
    std::vector<uint8_t> copy(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + bytes);
    sound->buffer->Unlock(data, bytes, nullptr, 0);
    return copy;
}

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qk_App().settings.searchLists[VN_KIND_SOUNDS] = {FixtureDir() + "/"};
        pl_SetScriptedClock(true, 10000);
        sound_.m_Switches = [this] { return switches_; };
        ASSERT_TRUE(sound_.Initialize(reinterpret_cast<HWND>(1)));
    }
    void TearDown() override
    {
        sound_.Shutdown();
        pl_SetScriptedClock(false);
        qk_App().settings.searchLists[VN_KIND_SOUNDS].clear();
    }
    bool Play(vn_Sound* s, int flags = -1, int volume = 0)
    {
        return sound_.PlaySound(s, flags, volume, 0, 1.0f, 100.0f, 360.0f, 360.0f, nullptr);
    }
    // Lets the mix and the clock run on.
    static void Run(int milliseconds)
    {
        RenderFrames(kLoopbackRate * milliseconds / 1000);
        pl_AdvanceScriptedClock(DWORD(milliseconds));
    }
    LoopbackMode loopback_;
    vn_SoundSwitches switches_;
    CSound sound_;
};

TEST(SoundVolume, ArgumentsBecomeHundredthsOfADecibel)
{
    struct Case
    {
        int argument;
        int32_t hundredths;
    } cases[] = {{100, 0},        {1, -9504},     {50, -4800},
                 {0, 0},          {-2000, -2000}, {150, 0} /* held at full */,
                 {-20000, -10000} /* held at silence */};
    for (const Case& c : cases)
        EXPECT_EQ(CSound::VolumeFromArgument(c.argument), c.hundredths) << c.argument;
}

TEST_F(SoundTest, NamesGetTheirExtensionAndTagsAreStripped)
{
    vn_Sound* boom = sound_.AddSound("boom", 0, true);
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->name, "boom.wav");
    EXPECT_EQ(sound_.AddSound("(Snd) boom.wav", 0, true), boom);
    EXPECT_EQ(sound_.FindSound("BOOM.WAV"), boom);
    EXPECT_EQ(sound_.FindSound("boom"), boom) << "a name without extension finds its .wav record";
    EXPECT_EQ(sound_.AddSound("", 0, true), nullptr);
    EXPECT_EQ(sound_.AddSound(nullptr, 0, true), nullptr);
    // Long names are compared whole: two that share their first 255 characters stay apart.
    std::string a(300, 'x'), b(300, 'x');
    a += "a.wav";
    b += "b.wav";
    vn_Sound* first = sound_.AddSound(a.c_str(), 0, true);
    vn_Sound* second = sound_.AddSound(b.c_str(), 0, true);
    EXPECT_NE(first, second);
    EXPECT_EQ(sound_.FindSound(a.c_str()), first);
}

TEST_F(SoundTest, WaveDataIsCopiedExactly)
{
    vn_Sound* tone = sound_.AddSound("tone440_mono16.wav", 0, true);
    ASSERT_TRUE(sound_.LoadSound(tone));
    std::vector<uint8_t> expected =
        CommandOutput("/usr/bin/python3 -c \"import wave,sys; w=wave.open('" + FixtureDir() +
                      "/tone440_mono16.wav'); "
                      "sys.stdout.buffer.write(w.readframes(w.getnframes()))\"");
    ASSERT_EQ(expected.size(), 22050u);
    EXPECT_EQ(BufferBytes(tone), expected);
    EXPECT_EQ(tone->nativeFrequency, 44100u);
    EXPECT_EQ(sound_.m_LoadedCount, 1u);
    EXPECT_EQ(sound_.m_BytesInUse, 22094u) << "the file's size is counted";
}

TEST_F(SoundTest, OggVorbisDecodesAsFfmpegDecodesIt)
{
    vn_Sound* tone = sound_.AddSound("tone440.ogg", 0, true);
    ASSERT_TRUE(sound_.LoadSound(tone));
    // ffmpeg's own Vorbis decoder, in floating point: what remains is our 16-bit rounding.
    std::vector<uint8_t> bytes = CommandOutput("ffmpeg -hide_banner -loglevel error -c:a vorbis -i '" +
                                               FixtureDir() + "/tone440.ogg' -f f32le -");
    std::vector<float> reference(bytes.size() / 4);
    std::memcpy(reference.data(), bytes.data(), reference.size() * 4);
    std::vector<uint8_t> ours = BufferBytes(tone);
    ASSERT_FALSE(reference.empty());
    // vorbisfile gives the stream's whole length (the half second encoded); ffmpeg's decoders
    // stop 128 samples short of it.
    ASSERT_EQ(ours.size(), 22050u * 2);
    EXPECT_EQ(ours.size() / 2 - reference.size(), 128u);
    double signal = 0.0, noise = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        double r = double(reference[i]) * 32768.0;
        double o = int16_t(ours[2 * i] | ours[2 * i + 1] << 8);
        signal += r * r;
        noise += (r - o) * (r - o);
    }
    double snr = noise == 0.0 ? 200.0 : 10.0 * std::log10(signal / noise);
    EXPECT_GE(snr, 90.0);
}

TEST_F(SoundTest, DamagedFilesFailWithoutLoading)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.wav", {}},
        {"cut.wav",
         {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0}},
        {"noise.ogg", std::vector<uint8_t>(500, 0x5A)},
        {"cut.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0}},
    };
    char folder[] = "/tmp/vn_soundsXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    qk_App().settings.searchLists[VN_KIND_SOUNDS].push_back(std::string(folder) + "/");
    for (const Case& c : cases)
    {
        FILE* f = fopen((std::string(folder) + "/" + c.name).c_str(), "wb");
        if (!c.bytes.empty()) fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        vn_Sound* s = sound_.AddSound(c.name, 0, true);
        EXPECT_FALSE(sound_.LoadSound(s)) << c.name;
        EXPECT_FALSE(s->Loaded()) << c.name;
        EXPECT_FALSE(Play(s)) << c.name;
    }
    // A WAV in a format the buffers do not play: IMA ADPCM.
    std::vector<uint8_t> wav = CommandOutput("sox -n -t wav -e ima-adpcm -r 8000 -c 1 - synth 0.01 sine 440");
    if (!wav.empty())
    {
        FILE* f = fopen((std::string(folder) + "/adpcm.wav").c_str(), "wb");
        fwrite(wav.data(), 1, wav.size(), f);
        fclose(f);
        EXPECT_FALSE(sound_.LoadSound(sound_.AddSound("adpcm.wav", 0, true)));
    }
    EXPECT_EQ(sound_.m_LoadedCount, 0u);
    EXPECT_EQ(sound_.m_BytesInUse, 0u);
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// WAVE files as sox and libsndfile write them beyond 8- and 16-bit PCM: each plays its tone at the
// level of the plain 16-bit file, on the sides it was written for; the six channels of a 5.1 file
// mix down by their speakers (centre and backs at -3 dB, the low-frequency channel left out);
// mu-law and A-law, which the buffers do not take, are refused.
TEST_F(SoundTest, WaveFormatsOtherProgramsWriteAreHeard)
{
    auto hear = [this](const char* name)
    {
        vn_Sound* s = sound_.AddSound(name, 0, true);
        EXPECT_TRUE(Play(s)) << name;
        Rendered heard = RenderFrames(kLoopbackRate / 5);
        sound_.UnloadSound(s);
        return heard;
    };
    // Extensible 16-bit stereo is plain PCM in its buffer: the bytes of the data chunk exactly.
    vn_Sound* ext16 = sound_.AddSound("tone440_ext16_stereo.wav", 0, true);
    ASSERT_TRUE(sound_.LoadSound(ext16));
    std::vector<uint8_t> file = CommandOutput("cat '" + FixtureDir() + "/tone440_ext16_stereo.wav'");
    ASSERT_EQ(file.size(), 44168u);
    EXPECT_EQ(BufferBytes(ext16), std::vector<uint8_t>(file.begin() + 68, file.end()));
    sound_.UnloadSound(ext16);

    // The references: the plain 16-bit mono file and the extensible 16-bit stereo one.
    const double mono = AmplitudeAt(hear("tone440_mono16.wav").left, 440.0);
    const double stereo = AmplitudeAt(hear("tone440_ext16_stereo.wav").left, 440.0);
    ASSERT_GT(mono, 0.2);
    ASSERT_GT(stereo, 0.2);
    struct Case
    {
        const char* name;
        bool isStereo;
    } cases[] = {{"tone440_s24.wav", false}, {"tone440_float.wav", false}, {"tone440_s32_stereo.wav", true}};
    for (const Case& c : cases)
    {
        Rendered heard = hear(c.name);
        const double reference = c.isStereo ? stereo : mono;
        EXPECT_NEAR(AmplitudeAt(heard.left, 440.0) / reference, 1.0, 0.005) << c.name;
        EXPECT_NEAR(AmplitudeAt(heard.right, 440.0) / reference, 1.0, 0.005) << c.name;
        EXPECT_NEAR(double(ZeroCrossings(heard.left)), 2.0 * 440.0 * 0.2, 3.0) << c.name << " at its pitch";
    }
    Rendered six = hear("six_channels.wav");
    const double front = AmplitudeAt(six.left, 300.0);
    EXPECT_GT(front, 0.05);
    EXPECT_NEAR(AmplitudeAt(six.right, 500.0) / front, 1.0, 0.01);
    for (const std::vector<float>* side : {&six.left, &six.right})
        EXPECT_NEAR(AmplitudeAt(*side, 700.0) / front, 0.7071, 0.01) << "centre on both sides";
    EXPECT_NEAR(AmplitudeAt(six.left, 900.0) / front, 0.7071, 0.01) << "back left";
    EXPECT_NEAR(AmplitudeAt(six.right, 1100.0) / front, 0.7071, 0.01) << "back right";
    for (double absent : {500.0, 1100.0})
        EXPECT_LT(AmplitudeAt(six.left, absent), front / 100.0) << absent;
    for (double absent : {300.0, 900.0})
        EXPECT_LT(AmplitudeAt(six.right, absent), front / 100.0) << absent;
    EXPECT_LT(AmplitudeAt(six.left, 60.0), front / 50.0) << "no low-frequency channel";

    for (const char* name : {"tone440_mulaw.wav", "tone440_alaw.wav"})
    {
        vn_Sound* s = sound_.AddSound(name, 0, true);
        EXPECT_FALSE(sound_.LoadSound(s)) << name;
        EXPECT_FALSE(s->Loaded()) << name;
    }
}

TEST_F(SoundTest, AMissingFileFailsAndIsTriedAgainAtTheNextPlay)
{
    vn_Sound* missing = sound_.AddSound("no_such_sound", 0, true);
    EXPECT_FALSE(Play(missing));
    EXPECT_FALSE(missing->Loaded());
    EXPECT_FALSE(Play(missing));
    EXPECT_FALSE(sound_.IsPlayingByName("no_such_sound"));
}

TEST_F(SoundTest, FrequenciesKeepToTheDevicesRange)
{
    vn_Sound* tone = sound_.AddSound("tone440_mono16.wav", 0, true);
    ASSERT_TRUE(sound_.LoadSound(tone));
    struct Case
    {
        uint32_t set;
        uint32_t current;
    } cases[] = {{50, 100}, {22050, 22050}, {0, 44100}, {300000, 200000}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(sound_.SetSoundFrequency(tone, c.set));
        EXPECT_EQ(sound_.GetSoundFrequency(tone, false), c.current) << c.set;
        DWORD applied = 0;
        tone->buffer->GetFrequency(&applied);
        EXPECT_EQ(applied, c.current) << c.set;
    }
    EXPECT_EQ(sound_.GetSoundFrequency(tone, true), 44100u);
}

TEST_F(SoundTest, AnExclusiveSoundWaitsForItsIntervalAndForTheLastExclusiveOne)
{
    vn_Sound* a = sound_.AddSound("tone440_mono16.wav", VN_SOUND_EXCLUSIVE, true);
    vn_Sound* b = sound_.AddSound("tone440.ogg", VN_SOUND_EXCLUSIVE, true);
    EXPECT_TRUE(Play(a));
    EXPECT_FALSE(Play(b)) << "a second exclusive sound does not start while the first plays";
    Run(500); // a has ended
    EXPECT_FALSE(sound_.IsSoundPlaying(a));
    EXPECT_FALSE(Play(a)) << "within 2000 ms of its start";
    EXPECT_TRUE(Play(b));
    Run(1600);
    EXPECT_TRUE(Play(a));
}

TEST_F(SoundTest, ASecondMusicRecordUnloadsTheFirst)
{
    vn_Sound* first = sound_.AddSound("a4.mid", VN_SOUND_MUSIC | VN_SOUND_LOOP, true);
    vn_Sound* second = sound_.AddSound("a4.rmi", VN_SOUND_MUSIC, true);
    ASSERT_TRUE(Play(first));
    EXPECT_TRUE(sound_.IsSoundPlaying(first));
    ASSERT_TRUE(Play(second));
    EXPECT_FALSE(first->Loaded());
    EXPECT_TRUE(second->Loaded());
    switches_.musicOn = false;
    EXPECT_FALSE(Play(second, VN_SOUND_MUSIC));
}

TEST_F(SoundTest, APlayingSoundStartsAnotherInstanceOnlyWithItsFlag)
{
    vn_Sound* plain = sound_.AddSound("tone440_mono16.wav", 0, true);
    ASSERT_TRUE(Play(plain));
    EXPECT_FALSE(Play(plain)) << "not restarted";
    sound_.StopSound(plain);

    vn_Sound* many = sound_.AddSound("tone440.ogg", VN_SOUND_INSTANCES, true);
    ASSERT_TRUE(Play(many));
    ASSERT_TRUE(Play(many));
    vn_Sound* newest = sound_.FindSound("tone440.ogg");
    EXPECT_NE(newest, many);
    EXPECT_TRUE(sound_.IsSoundPlaying(newest));
    // At most 16 instances play at once.
    int started = 2;
    while (Play(many) && started < 40)
        ++started;
    EXPECT_EQ(started, kSoundMaxInstances);
    // Finished instances are played again, not added to.
    Run(700);
    vn_Sound* last = sound_.FindSound("tone440.ogg");
    EXPECT_TRUE(Play(many));
    EXPECT_TRUE(Play(many));
    EXPECT_EQ(sound_.FindSound("tone440.ogg"), last);
}

TEST_F(SoundTest, AStereoSoundInA3DRecordPlaysWithout3D)
{
    vn_Sound* stereo = sound_.AddSound("tone440_stereo8.wav", VN_SOUND_3D, true);
    const float position[3] = {1, 2, 3};
    EXPECT_TRUE(sound_.PlaySound(stereo, -1, 0, 0, 1.0f, 10.0f, 360.0f, 360.0f, position));
    EXPECT_TRUE(sound_.IsSoundPlaying(stereo));
    EXPECT_EQ(stereo->buffer3D, nullptr);
    EXPECT_FALSE(sound_.SetSoundPosition(stereo, position));
    EXPECT_FALSE(sound_.SetMinDistance(stereo, 2.0f));
    EXPECT_FALSE(sound_.SetConeOutsideVolume(stereo, -100));
    Rendered r = RenderFrames(2048);
    EXPECT_GT(Rms(r.left, 512), 0.05);
    EXPECT_GT(Rms(r.right, 512), 0.05);
    vn_Sound* mono = sound_.AddSound("tone440_mono16.wav", VN_SOUND_3D, true);
    EXPECT_TRUE(sound_.PlaySound(mono, -1, 0, 0, 1.0f, 10.0f, 360.0f, 360.0f, position));
    EXPECT_NE(mono->buffer3D, nullptr);
    EXPECT_TRUE(sound_.SetMinDistance(mono, 2.0f));
    EXPECT_EQ(mono->minDistance, 2.0f);
}

TEST_F(SoundTest, PauseAndResumeGoOnFromThePausedPlaceWhileMusicPlaysThrough)
{
    vn_Sound* tone = sound_.AddSound("tone440.ogg", 0, true);
    vn_Sound* music = sound_.AddSound("a4.mid", VN_SOUND_MUSIC | VN_SOUND_LOOP, true);
    ASSERT_TRUE(Play(tone));
    ASSERT_TRUE(Play(music));
    RenderFrames(4410);
    sound_.PauseSounds(false);
    EXPECT_TRUE(tone->paused);
    EXPECT_FALSE(sound_.IsSoundPlaying(tone));
    EXPECT_EQ(tone->pausedPosition, 8820u);
    Run(400);
    EXPECT_TRUE(sound_.IsSoundPlaying(music));
    sound_.PauseSounds(true);
    EXPECT_FALSE(tone->paused);
    EXPECT_TRUE(sound_.IsSoundPlaying(tone));
    DWORD play = 0;
    RenderFrames(441);
    tone->buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 8820u + 882u);
}

TEST_F(SoundTest, TheListenerIsNotMovedForChangesBelowATenThousandth)
{
    vn_Sound* tone = sound_.AddSound("tone440_mono16.wav", VN_SOUND_3D | VN_SOUND_LOOP, true);
    const float at[3] = {0, 0, 0}, front[3] = {0, -1, 0}, top[3] = {0, 0, 1}, source[3] = {0, 5, 0};
    ASSERT_TRUE(sound_.UpdateListener(at, front, top));
    ASSERT_TRUE(sound_.PlaySound(tone, -1, 0, 0, 1.0f, 20.0f, 360.0f, 360.0f, source));
    RenderFrames(1024);
    const double near = Rms(RenderFrames(4096).left);
    ASSERT_GT(near, 0.01);
    // Moved far away behind the system's back, the listener hears nothing...
    sound_.m_Listener->SetPosition(0, 100, 0, DS3D_IMMEDIATE);
    EXPECT_LT(Rms(RenderFrames(4096).left, 1024), 1e-6);
    // ... and a change of less than 0.00001 does not bring it back; a larger one does.
    const float almost[3] = {0.000005f, 0, 0};
    EXPECT_TRUE(sound_.UpdateListener(almost, front, top));
    EXPECT_LT(Rms(RenderFrames(4096).left, 1024), 1e-6);
    const float moved[3] = {0.001f, 0, 0};
    EXPECT_TRUE(sound_.UpdateListener(moved, front, top));
    EXPECT_NEAR(Rms(RenderFrames(4096).left, 1024), near, 0.02 * near);
}

TEST_F(SoundTest, EvictionUnloadsTheMostRecentlyStartedIdleSound)
{
    switches_.memoryLimit = 25000; // the WAV (22,094 bytes) and the Ogg (5,469) pass it together
    vn_Sound* wav = sound_.AddSound("tone440_mono16.wav", 0, true);
    vn_Sound* ogg = sound_.AddSound("tone440.ogg", 0, true);
    vn_Sound* stereo = sound_.AddSound("tone440_stereo8.wav", 0, true);
    ASSERT_TRUE(Play(wav));
    Run(100);
    ASSERT_TRUE(Play(ogg));
    Run(800); // both idle now; the Ogg started last
    ASSERT_TRUE(Play(stereo));
    EXPECT_TRUE(wav->Loaded());
    EXPECT_FALSE(ogg->Loaded());
    EXPECT_EQ(sound_.m_BytesInUse, 22094u + 4454u);
}

// A MIDI file and the segment file of the same music.
TEST_F(SoundTest, MidiMusicIsHeardAtItsPitchFromItsStart)
{
    for (const char* name : {"a4.mid", "a4.sgt"})
    {
        SCOPED_TRACE(name);
        vn_Sound* music = sound_.AddSound(name, VN_SOUND_MUSIC, true);
        ASSERT_TRUE(Play(music));
        Rendered r = RenderFrames(kLoopbackRate / 2);
        size_t onset = FirstAbove(r.left, 0.001f);
        EXPECT_LT(onset, size_t(kLoopbackRate / 100)) << "within 10 ms";
        double a4 = AmplitudeAt(r.left, 440.0, kLoopbackRate, onset, onset + 8192);
        EXPECT_GT(a4, 0.005);
        EXPECT_GT(a4, 4 * AmplitudeAt(r.left, 311.0, kLoopbackRate, onset, onset + 8192));
        EXPECT_GT(a4, 4 * AmplitudeAt(r.left, 622.0, kLoopbackRate, onset, onset + 8192));
        // The volume of music is the performance's: 50 % is 48 dB down.
        EXPECT_FALSE(Play(music)) << "playing already";
        // Stopped within the 300 ms after its start, it no longer counts as playing.
        sound_.StopSound(music);
        EXPECT_FALSE(sound_.IsSoundPlaying(music));
        ASSERT_TRUE(Play(music, -1, 50));
        Rendered quiet = RenderFrames(kLoopbackRate / 4);
        double a4Quiet = AmplitudeAt(quiet.left, 440.0, kLoopbackRate, onset, onset + 8192);
        EXPECT_NEAR(a4Quiet / a4, std::pow(10.0, -4800 / 2000.0), 0.2 * std::pow(10.0, -4800 / 2000.0));
        // Once the file's last event has passed and the grace of 300 ms is over, it has ended.
        Run(1500);
        EXPECT_FALSE(sound_.IsSoundPlaying(music));
    }
}

TEST_F(SoundTest, Mp3MusicIsHeardAndEnds)
{
    vn_Sound* music = sound_.AddSound("tone440.mp3", VN_SOUND_MUSIC, true);
    ASSERT_TRUE(Play(music));
    Rendered r = RenderFrames(kLoopbackRate / 2);
    // ffmpeg's sine has an amplitude of 1/8.
    double a440 = AmplitudeAt(r.left, 440.0, kLoopbackRate, 4096, 16384);
    EXPECT_GT(a440, 0.05);
    EXPECT_LT(AmplitudeAt(r.left, 880.0, kLoopbackRate, 4096, 16384), 0.01 * a440);
    Run(1000);
    EXPECT_FALSE(sound_.IsSoundPlaying(music));
    EXPECT_NEAR(Rms(RenderFrames(4096).left), 0.0, 1e-6);
}

TEST_F(SoundTest, NotMp3DataIsRefusedWithTheMp3Message)
{
    char folder[] = "/tmp/vn_soundsXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    qk_App().settings.searchLists[VN_KIND_SOUNDS].push_back(std::string(folder) + "/");
    for (const char* name : {"bad.mp3", "bad.sgt", "bad.mid"})
    {
        FILE* f = fopen((std::string(folder) + "/" + name).c_str(), "wb");
        std::vector<uint8_t> junk(300, 0x11);
        if (std::strcmp(name, "bad.sgt") == 0)
            std::memcpy(junk.data(),
                        "RIFF\x20\x00\x00\x00"
                        "DMSG",
                        12);
        fwrite(junk.data(), 1, junk.size(), f);
        fclose(f);
        EXPECT_FALSE(sound_.LoadSound(sound_.AddSound(name, VN_SOUND_MUSIC, true))) << name;
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// Without a device, and with "-nosound", every operation gives the silent answers.
TEST(SoundSilence, WithoutADeviceEveryOperationAnswersSilently)
{
    for (bool noSound : {false, true})
    {
        SCOPED_TRACE(noSound ? "-nosound" : "no device");
        pl_DirectSoundOptions options;
        options.deviceName = "no such audio device";
        pl_SetDirectSoundOptions(options);
        CSound sound;
        sound.m_Switches = [noSound]
        {
            vn_SoundSwitches s;
            s.noSound = noSound;
            return s;
        };
        EXPECT_FALSE(sound.Initialize(reinterpret_cast<HWND>(1)));
        EXPECT_EQ(sound.m_DirectSound, nullptr);
        EXPECT_EQ(sound.AddSound("boom", 0, true), nullptr);
        EXPECT_TRUE(sound.PlaySound(nullptr, 0, 0, 0, 1, 1, 360, 360, nullptr));
        EXPECT_FALSE(sound.PlaySoundByName("boom", 0, 0, 0, 1, 1, 360, 360, nullptr));
        EXPECT_FALSE(sound.StopSoundByName("boom"));
        EXPECT_FALSE(sound.UnloadSoundByName("boom"));
        EXPECT_FALSE(sound.IsPlayingByName("boom"));
        EXPECT_EQ(sound.GetVolumeByName("boom"), -1);
        EXPECT_EQ(sound.GetFrequencyByName("boom", true), 0u);
        EXPECT_FALSE(sound.SetVolumeByName("boom", 50));
        EXPECT_FALSE(sound.SetFrequencyByName("boom", 22050));
        const float p[3] = {};
        EXPECT_FALSE(sound.SetSoundPositionByName("boom", p));
        EXPECT_FALSE(sound.SetDopplerFactor(1.0f));
        sound.PauseSounds(false);
        sound.StopAllSounds();
        pl_SetDirectSoundOptions({});
    }
}
// On a real device (the null one here) the layer's own thread feeds the music while the test
// waits; shutting down stops it.
TEST(SoundDevice, MusicIsFedOnADeviceWhileTheCallerWaits)
{
    qk_App().settings.searchLists[VN_KIND_SOUNDS] = {FixtureDir() + "/"};
    CSound sound;
    ASSERT_TRUE(sound.Initialize(reinterpret_cast<HWND>(1)));
    vn_Sound* music = sound.AddSound("a4.mid", VN_SOUND_MUSIC | VN_SOUND_LOOP, true);
    vn_Sound* tone = sound.AddSound("tone440.ogg", VN_SOUND_LOOP, true);
    ASSERT_TRUE(sound.PlaySound(music, -1, 0, 0, 1, 100, 360, 360, nullptr));
    ASSERT_TRUE(sound.PlaySound(tone, -1, 0, 0, 1, 100, 360, 360, nullptr));
    for (int i = 0; i < 30; ++i)
    {
        Sleep(10);
        sound.SetSoundVolume(music, 100 - i);
    }
    EXPECT_TRUE(sound.IsSoundPlaying(music));
    EXPECT_TRUE(sound.IsSoundPlaying(tone));
    sound.Shutdown();
    qk_App().settings.searchLists[VN_KIND_SOUNDS].clear();
}

} // namespace
