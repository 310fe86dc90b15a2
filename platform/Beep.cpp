#include "platform/Beep.h"

#include <alsa/asoundlib.h>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// A standard mutex, which the thread checker of the CI build can follow.
std::mutex s_sinkMutex;
Beep::Sink s_sink;
QByteArray s_deviceName = "default";

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Empty when the tone played, else the sound system's reason.
QString playTone(const QByteArray& device, int frequencyHz, int durationMs)
{
    constexpr unsigned kRate = 48000;
    // ALSA prints its own complaints on stderr; the caller reports a missing device instead.
    snd_lib_error_set_handler(quietAlsa);
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, device.constData(), SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0)
        return QString::fromLocal8Bit(snd_strerror(err));
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                             100000);
    if (err < 0) {
        snd_pcm_close(pcm);
        return QString::fromLocal8Bit(snd_strerror(err));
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
    QString error;
    size_t done = 0;
    while (done < frames) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, frames - done);
        if (n < 0)
            n = snd_pcm_recover(pcm, int(n), 1);
        if (n < 0) {
            error = QString::fromLocal8Bit(snd_strerror(int(n)));
            break;
        }
        done += size_t(n);
    }
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
    return error;
}
} // namespace

bool Beep::play(int frequencyHz, int durationMs, QString* error)
{
    QByteArray device;
    {
        std::unique_lock lock(s_sinkMutex);
        if (s_sink) {
            Sink sink = s_sink;
            lock.unlock();
            sink(frequencyHz, durationMs);
            return true;
        }
        device = s_deviceName;
    }
    if (frequencyHz <= 0 || durationMs <= 0)
        return true;
    const auto started = std::chrono::steady_clock::now();
    const QString why = playTone(device, frequencyHz, durationMs);
    if (why.isEmpty())
        return true;
    if (error)
        *error = why;
    // Silent, but as long as the tone: callers that repeat tones keep their pace.
    std::this_thread::sleep_until(started + std::chrono::milliseconds(durationMs));
    return false;
}

void Beep::setSink(Sink sink)
{
    std::lock_guard lock(s_sinkMutex);
    s_sink = std::move(sink);
}

void Beep::setDeviceName(const QString& name)
{
    std::lock_guard lock(s_sinkMutex);
    s_deviceName = name.toLocal8Bit();
}
