// alsa_output: the sound output stream on ALSA.
#include "platform/alsa_output.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_out.h"
#include "base/lang.h"
#include "base/system_reason.h"

namespace bm {

namespace {

// Opens ALSA's default playback device, settles its sample format, rate and period, and starts a
// thread that keeps it supplied with sound. start_audio_output fills one AlsaStream completely
// before the thread begins, because output_thread reads its fields without a lock. From then on
// the thread loops: it estimates when the next block will be heard, has that block filled in the
// device's sample format, and hands it to ALSA in a blocking write. The returned AudioOutput
// shares the sample ring and the stream. When the stream is destroyed, the thread is stopped and
// joined before the device closes.
enum class SampleFormat : uint8_t { F32, I32, I16, U16 };

// About 10 ms per write and four writes of buffer: short enough for the 70 ms the main thread
// keeps queued.
constexpr snd_pcm_uframes_t wanted_period_frames = 480;
// Four periods of 480 frames are 1920 frames, or 40 ms at 48000 Hz.
constexpr unsigned wanted_periods = 4;

struct AlsaStream {
    snd_pcm_t* pcm = nullptr;
    SampleFormat format = SampleFormat::F32;
    unsigned rate = 0;
    snd_pcm_uframes_t period = 0;
    OutputState state;
    // Read on the thread that creates the stream; output_thread selects it before wording an
    // error.
    std::string language = current_language();
    std::atomic<bool> stop = false;
    std::thread thread;

    // The thread holds a plain reference to this object and uses pcm, so it must have ended before
    // the handle is closed or a member goes away. The flag is read once per block, so the join can
    // wait for a write in progress. A stream whose setup failed has no joinable thread and only
    // closes its handle.
    ~AlsaStream() {
        stop.store(true);
        if (thread.joinable()) thread.join();
        if (pcm != nullptr) snd_pcm_close(pcm);
    }
};

// ALSA's library prints its own diagnostics on standard error; the one line of ours says it all.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA's reason in the player's words: an error number as every system reason is, one of its own
// in a sentence of the player's language.
std::string alsa_reason(int err) {
    if (err < 0 && -err < SND_ERROR_BEGIN) return reason_text(-err);
    return tr_args("reason.other", {snd_strerror(err)});
}

// Returns the empty result itself, so that each failing step of start_audio_output can report and
// leave in one statement.
std::optional<AudioOutput> no_sound(const std::string& reason) {
    const std::string line = tr_args("sound.none", {reason});
    std::fprintf(stderr, "BryndleMarch: %s\n", line.c_str());
    return std::nullopt;
}
std::optional<AudioOutput> no_sound(int err) { return no_sound(alsa_reason(err)); }

// Used only to word the message about an unsupported device; byte order and packing are dropped,
// so S24_3LE and S24_BE both read "i24".
const char* short_format_name(snd_pcm_format_t format) {
    switch (format) {
        case SND_PCM_FORMAT_S8: return "i8";
        case SND_PCM_FORMAT_U8: return "u8";
        case SND_PCM_FORMAT_S24_LE:
        case SND_PCM_FORMAT_S24_BE:
        case SND_PCM_FORMAT_S24_3LE:
        case SND_PCM_FORMAT_S24_3BE: return "i24";
        case SND_PCM_FORMAT_U24_LE:
        case SND_PCM_FORMAT_U24_BE:
        case SND_PCM_FORMAT_U24_3LE:
        case SND_PCM_FORMAT_U24_3BE: return "u24";
        case SND_PCM_FORMAT_U32_LE:
        case SND_PCM_FORMAT_U32_BE: return "u32";
        case SND_PCM_FORMAT_FLOAT64_LE:
        case SND_PCM_FORMAT_FLOAT64_BE: return "f64";
        default: return snd_pcm_format_name(format);
    }
}

// Estimates when a frame written now will be heard: the monotonic clock plus the time the queued
// frames take to play. With 1920 frames queued at 48000 Hz that is 40 ms ahead.
PlaybackInstant playback_instant(AlsaStream& s) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    snd_pcm_sframes_t delay = 0;
    // After an underrun ALSA gives an error instead of a delay; the block then counts as heard at
    // once.
    if (snd_pcm_delay(s.pcm, &delay) < 0 || delay < 0) delay = 0;
    int64_t ns = static_cast<int64_t>(now.tv_nsec) + delay * 1000000000LL / static_cast<int64_t>(s.rate);
    // Carries whole seconds over: 990,000,000 ns plus 40,000,000 ns becomes one more second and
    // 30,000,000 ns.
    return {static_cast<int64_t>(now.tv_sec) + ns / 1000000000LL, ns % 1000000000LL};
}

void output_thread(AlsaStream& s) {
    pthread_setname_np(pthread_self(), "sound output");
    // Samples are interleaved, so a block holds frames times channels: 480 stereo frames need 960
    // values. Only the vector of the chosen format gets that size; the other three stay empty.
    const size_t samples = static_cast<size_t>(s.period) * s.state.channels;
    std::vector<float> f32(s.format == SampleFormat::F32 ? samples : 0);
    std::vector<int32_t> i32(s.format == SampleFormat::I32 ? samples : 0);
    std::vector<int16_t> i16(s.format == SampleFormat::I16 ? samples : 0);
    std::vector<uint16_t> u16(s.format == SampleFormat::U16 ? samples : 0);

    while (!s.stop.load()) {
        PlaybackInstant when = playback_instant(s);
        const void* data = nullptr;
        switch (s.format) {
            case SampleFormat::F32: audio_out_f32(s.state, f32, when); data = f32.data(); break;
            case SampleFormat::I32: audio_out_i32(s.state, i32, when); data = i32.data(); break;
            case SampleFormat::I16: audio_out_i16(s.state, i16, when); data = i16.data(); break;
            case SampleFormat::U16: audio_out_u16(s.state, u16, when); data = u16.data(); break;
        }
        // Counts in frames, not samples. The device was opened in blocking mode, so this call
        // waits while the buffer is full, and that wait paces the loop.
        snd_pcm_sframes_t written = snd_pcm_writei(s.pcm, data, s.period);
        if (written >= 0) continue;
        int err = static_cast<int>(written);
        // An underrun only means the device waited for us; it is not a fault of the stream.
        if (err != -EPIPE) {
            // This thread speaks the language chosen when the sound began.
            select_language(s.language);
            audio_out_error(alsa_reason(err));
        }
        // Prepares the device again after an underrun or wakes it after a suspend, so the next
        // write can go on. Errors it cannot handle come back negative and end the thread.
        if (snd_pcm_recover(s.pcm, err, 1) < 0) return;  // the device is lost for the run
    }
}

}  // namespace

std::optional<AudioOutput> start_audio_output() {
    // Set before the open, which is the first call that could make the library print.
    snd_lib_error_set_handler(quiet_alsa);
    auto stream = std::make_shared<AlsaStream>();
    int err = snd_pcm_open(&stream->pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0) {
        // Keeps the destructor from closing a handle that was never opened.
        stream->pcm = nullptr;
        return no_sound(err);
    }

    snd_pcm_hw_params_t* hw = nullptr;
    // Lives on the stack of this function, so the early returns have nothing to free.
    snd_pcm_hw_params_alloca(&hw);
    // Starts with every configuration the device can do; each later call narrows that set, and
    // snd_pcm_hw_params puts the result in force.
    if ((err = snd_pcm_hw_params_any(stream->pcm, hw)) < 0) return no_sound(err);
    if ((err = snd_pcm_hw_params_set_access(stream->pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        return no_sound(err);

    // In order of preference: the first format the device accepts is taken.
    const std::pair<snd_pcm_format_t, SampleFormat> served[] = {
        {SND_PCM_FORMAT_FLOAT_LE, SampleFormat::F32},
        {SND_PCM_FORMAT_S16_LE, SampleFormat::I16},
        {SND_PCM_FORMAT_S32_LE, SampleFormat::I32},
        {SND_PCM_FORMAT_U16_LE, SampleFormat::U16},
    };
    bool chosen = false;
    for (const auto& [alsa_format, format] : served) {
        if (snd_pcm_hw_params_test_format(stream->pcm, hw, alsa_format) != 0) continue;
        snd_pcm_hw_params_set_format(stream->pcm, hw, alsa_format);
        stream->format = format;
        chosen = true;
        break;
    }
    if (!chosen) {
        snd_pcm_format_t first = SND_PCM_FORMAT_UNKNOWN;
        // Looks for any format the device does accept, only to name it in the message.
        for (int f = 0; f <= SND_PCM_FORMAT_LAST && first == SND_PCM_FORMAT_UNKNOWN; ++f)
            if (snd_pcm_hw_params_test_format(stream->pcm, hw, static_cast<snd_pcm_format_t>(f)) == 0)
                first = static_cast<snd_pcm_format_t>(f);
        return no_sound(tr_args("sound.no_format", {first == SND_PCM_FORMAT_UNKNOWN ? "?" : short_format_name(first)}));
    }

    unsigned channels = 2;
    if ((err = snd_pcm_hw_params_set_channels_near(stream->pcm, hw, &channels)) < 0)
        return no_sound(err);
    unsigned rate = 48000;
    if ((err = snd_pcm_hw_params_set_rate_near(stream->pcm, hw, &rate, nullptr)) < 0)
        return no_sound(err);
    snd_pcm_uframes_t period = wanted_period_frames;
    // Period size and count are wishes: a refusal is passed over, and the size in force is read
    // back after the configuration is set.
    snd_pcm_hw_params_set_period_size_near(stream->pcm, hw, &period, nullptr);
    unsigned periods = wanted_periods;
    snd_pcm_hw_params_set_periods_near(stream->pcm, hw, &periods, nullptr);
    if ((err = snd_pcm_hw_params(stream->pcm, hw)) < 0) return no_sound(err);
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    if ((err = snd_pcm_prepare(stream->pcm)) < 0) return no_sound(err);

    // The rate is a divisor in playback_instant, and period and channels size the thread's
    // buffers, so none may be zero.
    stream->rate = rate == 0 ? 48000 : rate;
    stream->period = period == 0 ? wanted_period_frames : period;
    stream->state.ring = std::make_shared<SampleRing>();
    stream->state.channels = channels == 0 ? 1 : channels;
    try {
        stream->thread = std::thread(output_thread, std::ref(*stream));
    } catch (const std::system_error& e) {
        // The thread never started, so releasing the stream on return just closes the device.
        return no_sound(reason_text(e.code().value()));
    }

    AudioOutput output;
    output.ring = stream->state.ring;
    output.rate = static_cast<float>(rate);
    output.stream = stream;
    return output;
}

}  // namespace bm
