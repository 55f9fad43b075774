#include "video/sound.h"

#include "common/regular_file.h"
#include "common/settings.h"
#include "video/screen.h"
#include "video/timer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// SND_UNITY * 10^(-(VOLUME_MAX - v) * SND_STEP_DB / 20), rounded: 3 dB a step.
constexpr std::array<std::int32_t, VOLUME_MAX + 1> GAINS{0,     2920,  4125,  5827,     8231,
                                                         11627, 16423, 23198, SND_UNITY};

constexpr std::size_t WAV_HEAD = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t CHUNK_HEAD = 8; // id, size
constexpr std::size_t FMT_SIZE = 16;  // PCM's format chunk
constexpr int SAMPLE_BYTES = 2;
constexpr std::size_t RANDOM_STATE_SIZE = 128; // the size of random's default state

std::array<SndClip, SND_COUNT> clips{};
std::array<SndVoice, SND_VOICES> voices{}; // shared with the audio thread: under SDL_LockAudio
bool device_open = false;
bool unavailable = false; // no device this run: said once, not tried again
Uint32 idle_since = 0;    // the clock's time when an effect was last seen playing

std::uint32_t le16(const std::uint8_t *p) {
    return p[0] | (std::uint32_t{p[1]} << 8);
}

std::uint32_t le32(const std::uint8_t *p) {
    return le16(p) | (le16(p + 2) << 16);
}

bool is_pcm_mono_16(const std::uint8_t *fmt, std::uint32_t size) {
    return size >= FMT_SIZE && le16(fmt) == 1 && le16(fmt + 2) == 1 && le32(fmt + 4) == SND_RATE &&
           le32(fmt + 8) == SND_RATE * SAMPLE_BYTES && le16(fmt + 12) == SAMPLE_BYTES &&
           le16(fmt + 14) == 16;
}

void fill(void *, Uint8 *stream, int len) {
    std::array<std::int16_t, SND_BUFFER_FRAMES> mixed;
    for (int done = 0; done < len;) {
        const int n = std::min<int>((len - done) / SAMPLE_BYTES, SND_BUFFER_FRAMES);
        if (n == 0)
            break;
        snd_mix(voices, mixed.data(), n);
        std::memcpy(stream + done, mixed.data(), static_cast<std::size_t>(n) * SAMPLE_BYTES);
        done += n * SAMPLE_BYTES;
    }
}

// The whole file kolumo/sfx/<name> into bytes; false when it is missing, not
// a regular file or longer than an effect can be.
bool read_effect_file(const char *name, std::uint8_t *bytes, std::size_t *n) {
    char path[SSUR_PATH_SIZE];
    std::snprintf(path, sizeof path, "%ssfx/%s", SSUR_DATA_DIR, name);
    struct stat status = {};
    const int fd = file_open_regular(path, O_RDONLY, &status);
    if (fd < 0)
        return false;
    *n = 0;
    ssize_t got = 0;
    while (*n <= SND_MAX_FILE && (got = read(fd, bytes + *n, SND_MAX_FILE + 1 - *n)) > 0)
        *n += static_cast<std::size_t>(got);
    close(fd);
    return got == 0 && *n <= SND_MAX_FILE;
}

void load_clip(int effect, std::uint8_t *bytes) {
    std::size_t n = 0, data_at = 0;
    int frames = 0;
    SndClip &clip = clips[static_cast<std::size_t>(effect)];
    const char *name = SND_FILES[static_cast<std::size_t>(effect)];
    if (!read_effect_file(name, bytes, &n) || !snd_parse_wav(bytes, n, &data_at, &frames) ||
        !(clip.samples = static_cast<std::int16_t *>(
              std::malloc(static_cast<std::size_t>(frames) * SAMPLE_BYTES)))) {
        std::fprintf(stderr,
                     "ERR: snd_load: file '%ssfx/%s' not found, not 16-bit mono at %i Hz or "
                     "not enough memory; that effect stays silent\n",
                     SSUR_DATA_DIR, name, SND_RATE);
        return;
    }
    for (int i = 0; i < frames; ++i)
        clip.samples[i] = static_cast<std::int16_t>(le16(bytes + data_at + 2 * i));
    clip.frames = frames;
}

// Starting audio is the libraries' own business, kept from the game: the
// classic library's drivers draw from the C library's random numbers, which
// deal the cards (glibc's rand shares random's state, so the draws go to a
// scratch state and the game's stays as it was), and ALSA writes its
// complaints of a missing card to the standard error stream, which the one
// line of give_up replaces.
template <typename Start> bool start_quietly(Start start) {
    static char scratch[RANDOM_STATE_SIZE];
    char *game_state = initstate(1, scratch, sizeof scratch);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool quiet = saved >= 0 && null >= 0 && dup2(null, STDERR_FILENO) >= 0;
    const bool started = start();
    std::fflush(stderr);
    if (quiet)
        dup2(saved, STDERR_FILENO);
    for (int fd : {saved, null})
        if (fd >= 0)
            close(fd);
    if (game_state)
        setstate(game_state);
    return started;
}

void give_up(const char *why) {
    std::fprintf(stderr, "no sound: %s; the game plays on silently\n", why);
    unavailable = true;
}

bool open_device() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) &&
        !start_quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; })) {
        give_up(SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SND_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = SND_BUFFER_FRAMES;
    want.callback = fill;
    // Asking for no obtained format lets SDL convert to whatever the device takes.
    if (!start_quietly([&want] { return SDL_OpenAudio(&want, nullptr) == 0; })) {
        give_up(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    voices = {};
    device_open = true;
    SDL_PauseAudio(0);
    return true;
}

// A free voice, or the one nearest its end.
SndVoice &voice_for_new_effect() {
    auto left = [](const SndVoice &v) { return v.clip ? v.clip->frames - v.at : 0; };
    return *std::min_element(
        voices.begin(), voices.end(),
        [&](const SndVoice &a, const SndVoice &b) { return left(a) < left(b); });
}

} // namespace

std::int32_t snd_gain(std::int32_t volume) {
    return GAINS[static_cast<std::size_t>(std::clamp(volume, VOLUME_MIN, VOLUME_MAX))];
}

bool snd_parse_wav(const std::uint8_t *bytes, std::size_t n, std::size_t *data_at, int *frames) {
    if (n < WAV_HEAD || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    bool format_seen = false;
    for (std::size_t at = WAV_HEAD; n - at >= CHUNK_HEAD;) {
        const std::uint8_t *chunk = bytes + at;
        const std::uint32_t size = le32(chunk + 4);
        if (size > n - at - CHUNK_HEAD)
            return false;
        const std::uint8_t *body = chunk + CHUNK_HEAD;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!is_pcm_mono_16(body, size))
                return false;
            format_seen = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            *data_at = at + CHUNK_HEAD;
            *frames = static_cast<int>(size / SAMPLE_BYTES);
            return format_seen && *frames > 0;
        }
        at += CHUNK_HEAD + size + (size & 1); // chunks are padded to even sizes
    }
    return false;
}

void snd_mix(std::array<SndVoice, SND_VOICES> &mix_voices, std::int16_t *out, int n) {
    for (int i = 0; i < n; ++i) {
        std::int32_t sum = 0;
        for (SndVoice &v : mix_voices) {
            if (!v.clip)
                continue;
            sum += snd_scaled(v.clip->samples[v.at], v.gain);
            if (++v.at >= v.clip->frames)
                v.clip = nullptr;
        }
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, INT16_MIN, INT16_MAX));
    }
}

void snd_load() {
    auto *bytes = static_cast<std::uint8_t *>(std::malloc(SND_MAX_FILE + 1));
    for (int effect = 0; effect < SND_COUNT; ++effect)
        if (bytes)
            load_clip(effect, bytes);
    std::free(bytes);
}

void snd_play(int effect) {
    if (!Settings.sound || effect < 0 || effect >= SND_COUNT || unavailable)
        return;
    const std::int32_t gain = snd_gain(Settings.volume);
    const SndClip &clip = clips[static_cast<std::size_t>(effect)];
    if (gain == 0 || !clip.samples || (!device_open && !open_device()))
        return;
    SDL_LockAudio();
    voice_for_new_effect() = {&clip, 0, gain};
    SDL_UnlockAudio();
    idle_since = timer_now();
}

bool snd_device_open() {
    return device_open;
}

bool snd_busy() {
    if (!device_open)
        return false;
    SDL_LockAudio();
    const bool busy =
        std::any_of(voices.begin(), voices.end(), [](const SndVoice &v) { return v.clip; });
    SDL_UnlockAudio();
    return busy;
}

void snd_idle() {
    if (snd_busy())
        idle_since = timer_now();
    else if (device_open && timer_now() - idle_since >= SND_LINGER_MS)
        snd_stop();
}

void snd_stop() {
    if (device_open) {
        SDL_CloseAudio();
        device_open = false;
    }
    // SDL 2's audio keeps threads of its own while its subsystem runs.
    if (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void snd_free() {
    snd_stop();
    for (SndClip &clip : clips) {
        std::free(clip.samples);
        clip = {};
    }
    unavailable = false;
}
