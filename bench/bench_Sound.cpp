// bench_Sound.cpp - the sound system beside its bare peers, in one run: a 60 s stereo Ogg Vorbis
// file through CSound::LoadSound beside a plain ov_read loop over the same bytes, and 32 moving 3D
// sources mixed for 10 s through the loopback device by CSound beside raw OpenAL calls doing the
// same (positions set every 10 ms, the mix rendered between).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Sound.h"
#include "dsound/DSound.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"

namespace
{
constexpr int kSources = 32;
constexpr int kSteps = 1000; // 10 s in steps of 10 ms
// At 44,100 Hz, 441 frames last exactly 10 ms, so 1000 steps render 441,000 frames, or 10 s of
// sound per benchmark pass. Changing the sample rate or the step length means changing this count
// too.
constexpr int kStepFrames = 441;

// A 60 s stereo Ogg Vorbis file made by ffmpeg once per run.
const std::vector<uint8_t>& OggFile()
{
    // The lambda runs on the first call only, so both Ogg benchmarks decode the same bytes, and
    // the encoding stays out of the timed loops because each fetches the file before its loop. If
    // ffmpeg cannot be run or writes nothing, the vector is empty and the callers skip.
    static const std::vector<uint8_t> bytes = []
    {
        std::vector<uint8_t> out;
        FILE* p =
            popen("ffmpeg -hide_banner -loglevel error -f lavfi -i "
                  "\"sine=frequency=440:sample_rate=44100:duration=60\" -ac 2 -c:a libvorbis -q:a 4 -f ogg -",
                  "r");
        uint8_t chunk[65536];
        for (size_t n; p && (n = fread(chunk, 1, sizeof chunk, p)) > 0;)
            out.insert(out.end(), chunk, chunk + n);
        if (p) pclose(p);
        return out;
    }();
    return bytes;
}

// A read cursor over bytes it does not own, so the file vector must outlive it. The callbacks
// below keep at between 0 and size: reads are clamped and seeks outside the range are refused.
struct Memory
{
    const uint8_t* data;
    size_t size;
    size_t at;
};

void BM_OggLoadSound(benchmark::State& state)
{
    const std::vector<uint8_t>& file = OggFile();
    if (file.empty()) return state.SkipWithError("ffmpeg made no Ogg file");
    qk_SetLogFolder("");
    pl_DirectSoundOptions options;
    options.loopback = true;
    pl_SetDirectSoundOptions(options);
    CSound sound;
    sound.m_Switches = []
    {
        vn_SoundSwitches s;
        s.memoryLimit = UINT64_MAX;
        return s;
    };
    // No window is created here; the handle is merely a non-null value.
    if (!sound.Initialize(reinterpret_cast<HWND>(1))) return state.SkipWithError("no sound system");
    vn_Sound* record = sound.AddSound("bench.ogg", 0, false);
    for (auto _ : state)
    {
        // Each pass gives the record a new buffer holding the whole file, so this allocation and
        // copy are part of the timed work. The bare loop instead reads the shared vector through
        // its callbacks.
        record->fileData = vn_NewFileBuffer(uint32_t(file.size()));
        std::memcpy(record->fileData->data, file.data(), file.size());
        if (!sound.LoadSound(record)) return state.SkipWithError("LoadSound failed");
        // Unloading inside the loop makes the next pass load again from the file bytes; its cost
        // is timed as well.
        sound.UnloadSound(record);
    }
    // Counts decoded PCM, not Ogg input: 60 s x 44,100 frames x 4 bytes (two 16-bit channels) is
    // 10,584,000 bytes a pass. The bare loop uses the same figure, so the two rates compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * 60 * 44100 * 4);
    sound.Shutdown();
    pl_SetDirectSoundOptions({});
}
BENCHMARK(BM_OggLoadSound)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OggBareRead(benchmark::State& state)
{
    const std::vector<uint8_t>& file = OggFile();
    if (file.empty()) return state.SkipWithError("ffmpeg made no Ogg file");
    ov_callbacks callbacks{
        [](void* d, size_t s, size_t n, void* src) -> size_t
        {
            auto* m = static_cast<Memory*>(src);
            // At the end of the data this comes to 0, which vorbisfile takes as end of file.
            size_t bytes = std::min(s * n, m->size - m->at);
            std::memcpy(d, m->data + m->at, bytes);
            m->at += bytes;
            return s ? bytes / s : 0;
        },
        [](void* src, ogg_int64_t o, int w) -> int
        {
            auto* m = static_cast<Memory*>(src);
            // A seek may land exactly on the end: with size 1000, SEEK_END and offset 0 give 1000,
            // which is accepted, while 1001 or -1 is refused and leaves the cursor alone.
            // Vorbisfile seeks to the end when it opens a stream, to learn its length.
            int64_t t = w == SEEK_SET ? o : w == SEEK_CUR ? int64_t(m->at) + o : int64_t(m->size) + o;
            if (t < 0 || size_t(t) > m->size) return -1;
            m->at = size_t(t);
            return 0;
        },
        nullptr, [](void* src) -> long { return long(static_cast<Memory*>(src)->at); }};
    for (auto _ : state)
    {
        Memory memory{file.data(), file.size(), 0};
        OggVorbis_File vf;
        if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0)
            return state.SkipWithError("ov_open");
        // The total is in frames over the whole stream, hence the 4 bytes for each stereo 16-bit
        // frame. It needs a seekable source, which the seek and tell callbacks provide.
        std::vector<char> pcm(size_t(ov_pcm_total(&vf, -1)) * 4);
        size_t done = 0;
        int bitstream = 0;
        // One ov_read may return less than it was asked for, so the loop continues until the
        // buffer is full or the call gives 0 (end) or a negative error. The request is capped at
        // the space left; 0, 2, 1 select little-endian, 16-bit, signed samples.
        for (long got; done < pcm.size() &&
                       (got = ov_read(&vf, pcm.data() + done, int(std::min<size_t>(4096, pcm.size() - done)),
                                      0, 2, 1, &bitstream)) > 0;)
            done += size_t(got);
        // The close callback is null, so this frees the decoder's state and leaves the file bytes
        // alone.
        ov_clear(&vf);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 60 * 44100 * 4);
}
BENCHMARK(BM_OggBareRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 1 s mono tone for each source.
std::vector<int16_t> Tone()
{
    // One second holds 440 whole cycles, so the looped tone joins its own start without a jump.
    std::vector<int16_t> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(10000 * std::sin(2 * M_PI * 440.0 * double(i) / 44100.0));
    return samples;
}

// Sources circle at radius 5, 0.2 radians apart, on four heights, moving 0.01 radians a step.
// Source 5 at step 100 has angle 2, giving about (-2.08, 4.55, 1). Both mixing benchmarks call
// this, so their paths match.
void SourcePosition(int source, int step, float* p)
{
    float angle = float(step) * 0.01f + float(source) * 0.2f;
    p[0] = 5.0f * std::cos(angle);
    p[1] = 5.0f * std::sin(angle);
    p[2] = float(source % 4);
}

void BM_Moving3DSourcesSound(benchmark::State& state)
{
    qk_SetLogFolder("");
    char folder[] = "/tmp/vn_benchXXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no folder");
    std::vector<int16_t> tone = Tone();
    {
        // A WAV file for the records to load.
        std::vector<uint8_t> wav(44 + tone.size() * 2);
        auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
        auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&wav[at], &v, 2); };
        std::memcpy(&wav[0], "RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 44 + 88,200 - 8 = 88,236.
        put32(4, uint32_t(wav.size() - 8));
        std::memcpy(&wav[8], "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);
        put16(22, 1);
        put32(24, 44100);
        put32(28, 88200);
        put16(32, 2);
        put16(34, 16);
        std::memcpy(&wav[36], "data", 4);
        put32(40, uint32_t(tone.size() * 2));
        std::memcpy(&wav[44], tone.data(), tone.size() * 2);
        FILE* f = fopen((std::string(folder) + "/src.wav").c_str(), "wb");
        fwrite(wav.data(), 1, wav.size(), f);
        fclose(f);
    }
    // Lets the bare name src.wav given to AddSound be found in the temporary folder.
    qk_App().settings.searchLists[VN_KIND_SOUNDS] = {std::string(folder) + "/"};
    pl_DirectSoundOptions options;
    options.loopback = true;
    pl_SetDirectSoundOptions(options);
    CSound sound;
    if (!sound.Initialize(reinterpret_cast<HWND>(1))) return state.SkipWithError("no sound system");
    std::vector<vn_Sound*> records;
    for (int i = 0; i < kSources; ++i)
    {
        // Looping matters because the tone lasts 1 s and a pass renders 10 s.
        vn_Sound* r = sound.AddSound("src.wav", VN_SOUND_3D | VN_SOUND_LOOP, false);
        float p[3];
        SourcePosition(i, 0, p);
        sound.PlaySound(r, -1, 0, 0, 1.0f, 100.0f, 360.0f, 360.0f, p);
        records.push_back(r);
    }
    std::vector<float> mix(kStepFrames * 2);
    const float front[3] = {0, -1, 0}, top[3] = {0, 0, 1};
    for (auto _ : state)
        for (int step = 0; step < kSteps; ++step)
        {
            const float eye[3] = {0.001f * float(step), 0, 0};
            sound.UpdateListener(eye, front, top);
            for (int i = 0; i < kSources; ++i)
            {
                float p[3];
                SourcePosition(i, step, p);
                sound.SetSoundPosition(records[size_t(i)], p);
            }
            // A loopback device mixes only when asked, so the mixing happens inside the timed loop
            // and is not held to real time.
            pl_DirectSoundRender(mix.data(), kStepFrames);
        }
    sound.Shutdown();
    pl_SetDirectSoundOptions({});
    qk_App().settings.searchLists[VN_KIND_SOUNDS].clear();
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}
BENCHMARK(BM_Moving3DSourcesSound)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Moving3DSourcesRawOpenAL(benchmark::State& state)
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    // Name and value pairs ended by 0. A loopback context must be told its channels, sample type
    // and rate, and these must suit the float stereo mix buffer.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 44100,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) return state.SkipWithError("no loopback device");
    // Gain falls with distance: with the default reference distance and rolloff of 1, a source 5
    // units away plays at 1/5.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    std::vector<int16_t> tone = Tone();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * 2), 44100);
    ALuint sources[kSources];
    alGenSources(kSources, sources);
    for (int i = 0; i < kSources; ++i)
    {
        alSourcei(sources[i], AL_BUFFER, ALint(buffer));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcef(sources[i], AL_MAX_DISTANCE, 100.0f);
        alSourcePlay(sources[i]);
    }
    std::vector<float> mix(kStepFrames * 2);
    for (auto _ : state)
        for (int step = 0; step < kSteps; ++step)
        {
            const float orientation[6] = {0, 1, 0, 0, 0, 1};
            alListener3f(AL_POSITION, 0.001f * float(step), 0, 0);
            alListenerfv(AL_ORIENTATION, orientation);
            for (int i = 0; i < kSources; ++i)
            {
                float p[3];
                SourcePosition(i, step, p);
                alSource3f(sources[i], AL_POSITION, p[0], p[1], p[2]);
                alSourcef(sources[i], AL_GAIN, 1.0f);
            }
            render(device, mix.data(), kStepFrames);
        }
    // Sources go first, since OpenAL refuses to delete a buffer still attached to one; likewise
    // the context is released and destroyed before its device closes.
    alDeleteSources(kSources, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_Moving3DSourcesRawOpenAL)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
