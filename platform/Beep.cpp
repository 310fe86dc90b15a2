#include "platform/Beep.h"

#include <QMutex>
#include <QMutexLocker>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
QMutex s_sinkMutex;
Beep::Sink s_sink;
std::atomic<bool> s_reported{false};

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void reportOnce(const char* what)
{
    if (!s_reported.exchange(true))
        std::fprintf(stderr, "Quillon: no sound device (%s); key beeps are silent\n", what);
}

void playTone(int frequencyHz, int durationMs)
{
    constexpr unsigned kRate = 48000;
    // ALSA prints its own complaints on stderr; we report the missing device once instead.
    snd_lib_error_set_handler(quietAlsa);
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0) {
        reportOnce(snd_strerror(err));
        return;
    }
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                             100000);
    if (err < 0) {
        reportOnce(snd_strerror(err));
        snd_pcm_close(pcm);
        return;
    }
    const size_t frames = size_t(kRate) * size_t(durationMs) / 1000;
    std::vector<int16_t> samples(frames);
    const size_t ramp = kRate / 200; // 5 ms fade in and out keeps the tone free of clicks
    for (size_t i = 0; i < frames; ++i) {
        double gain = 0.5;
        if (i < ramp)
            gain *= double(i) / ramp;
        else if (frames - i < ramp)
            gain *= double(frames - i) / ramp;
        samples[i] =
            int16_t(gain * 32767.0 * std::sin(2.0 * M_PI * frequencyHz * double(i) / kRate));
    }
    size_t done = 0;
    while (done < frames) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, frames - done);
        if (n < 0)
            n = snd_pcm_recover(pcm, int(n), 1);
        if (n < 0) {
            reportOnce(snd_strerror(int(n)));
            break;
        }
        done += size_t(n);
    }
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
}
} // namespace

void Beep::play(int frequencyHz, int durationMs)
{
    {
        QMutexLocker lock(&s_sinkMutex);
        if (s_sink) {
            Sink sink = s_sink;
            lock.unlock();
            sink(frequencyHz, durationMs);
            return;
        }
    }
    if (frequencyHz <= 0 || durationMs <= 0)
        return;
    playTone(frequencyHz, durationMs);
}

void Beep::setSink(Sink sink)
{
    QMutexLocker lock(&s_sinkMutex);
    s_sink = std::move(sink);
}
