/*
 * Synthesises sound effects and music as mono float samples and writes them as WAV or MP3 files.
 * writeAudio drives it: it seeds a random stream for each sound that needs one, calls the
 * generator and hands the samples to an encoder. Most effects are a per-sample formula run by
 * render(), while the music and the "dum dum dum" sting mix notes into one buffer. A sample buffer
 * does not carry its rate, so a generator must use kWavRate if its result goes to wav() and
 * kMp3Rate if it goes to mp3().
 */
#include "tools/gen/content_Audio.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWavRate = 22050;
constexpr int kMp3Rate = 44100;

using Samples = std::vector<float>;

// Phase-accumulating oscillator, so pitch sweeps stay smooth.
struct Osc {
    double phase = 0;
    // Advances by freq / rate cycles and wraps into one cycle, so 1320 Hz at 22050 moves about
    // 0.06 per sample. Call it once per output sample: a second call in the same sample would
    // double the pitch.
    double step(double freq, int rate)
    {
        phase += freq / rate;
        phase -= std::floor(phase);
        return phase;
    }
};

// The wave shapes take a phase in cycles, not radians. sine() accepts any value, which bell()
// relies on, but the other three need a phase already wrapped to 0..1.
double sine(double p) { return std::sin(2 * kPi * p); }
double saw(double p) { return 2 * p - 1; }
double square(double p) { return p < 0.5 ? 1.0 : -1.0; }
double triangle(double p) { return p < 0.5 ? 4 * p - 1 : 3 - 4 * p; }

// One-pole low-pass filter.
struct LowPass {
    double y = 0;
    double run(double x, double cutoff, int rate)
    {
        // For a positive cutoff the factor lies between 0 and 1, so y moves part of the way to x
        // and cannot overshoot. A cutoff of 3000 at 44100 gives about 0.35. It is recomputed on
        // each call so that callers can sweep the cutoff.
        double a = 1 - std::exp(-2 * kPi * cutoff / rate);
        y += a * (x - y);
        return y;
    }
};

double noise(Prng& r) { return r.unit() * 2 - 1; }

// Short ramps at both ends keep clicks out.
void edges(Samples& s, int rate, double attack = 0.004, double release = 0.02)
{
    // Capping both ramps at the clip length keeps very short clips in bounds. At 22050 the
    // defaults are 88 samples in and 441 out, and the outermost samples become exactly zero.
    size_t a = std::min(s.size(), size_t(attack * rate));
    size_t rl = std::min(s.size(), size_t(release * rate));
    for (size_t i = 0; i < a; ++i)
        s[i] *= float(double(i) / double(a));
    for (size_t i = 0; i < rl; ++i)
        s[s.size() - 1 - i] *= float(double(i) / double(rl));
}

// Scales the loudest sample to the peak, whichever its sign. A silent or empty clip is left as it
// is, which avoids dividing by zero.
void normalise(Samples& s, double peak = 0.85)
{
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s)
            v = float(v * peak / m);
}

// Calls f once per sample, in order, with t in seconds and u running from 0 to just under 1. The
// generators depend on that order, because their lambdas keep oscillator, filter and random state
// between calls.
Samples render(double seconds, int rate, const std::function<double(double t, double u)>& f)
{
    Samples s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(f(double(i) / rate, double(i) / double(s.size())));
    // The ramps come first so that the peak is measured on what remains after them. As the level
    // is set last, gains inside a generator only balance its parts against each other.
    edges(s, rate);
    normalise(s);
    return s;
}

Samples beep()
{
    Osc o;
    return render(0.15, kWavRate, [&](double, double u) { return sine(o.step(1320, kWavRate)) * std::exp(-4 * u); });
}

Samples birdDeathScream()
{
    Osc o, v;
    return render(0.6, kWavRate, [&](double, double u) {
        double f = 2100 - 1500 * u + 120 * sine(v.step(28, kWavRate));
        double p = o.step(f, kWavRate);
        return (0.6 * square(p) + 0.4 * sine(p)) * (1 - u) * 0.8;
    });
}

Samples birdScream(Prng& r)
{
    Osc o, v;
    LowPass lp;
    return render(1.8, kMp3Rate, [&](double t, double u) {
        // Two rising screeches with a raspy edge.
        double seg = std::fmod(t, 0.9) / 0.9;
        double f = 1400 + 1400 * std::sin(kPi * seg) + 90 * sine(v.step(35, kMp3Rate));
        double p = o.step(f, kMp3Rate);
        double rasp = lp.run(noise(r), 3000, kMp3Rate);
        // The same half sine shapes pitch and loudness, so each 0.9 s screech starts and ends
        // silent near 1400 Hz and is loudest near 2800 Hz. The jump of seg back to 0 is therefore
        // not heard.
        return (0.7 * saw(p) + 0.3 * rasp) * std::sin(kPi * seg) * (1 - 0.4 * u);
    });
}

Samples boing()
{
    Osc o, v;
    return render(0.3, kWavRate, [&](double, double u) {
        double f = 180 + 320 * u + 40 * sine(v.step(18, kWavRate));
        return sine(o.step(f, kWavRate)) * std::exp(-3 * u);
    });
}

Samples boost(Prng& r)
{
    Osc o;
    LowPass lp;
    return render(0.3, kWavRate, [&](double, double u) {
        double whoosh = lp.run(noise(r), 600 + 3000 * u, kWavRate);
        double tone = sine(o.step(400 + 900 * u, kWavRate));
        return (0.7 * whoosh + 0.3 * tone) * std::sin(kPi * u);
    });
}

Samples hatch(Prng& r)
{
    LowPass lp;
    return render(0.5, kMp3Rate, [&](double t, double) {
        // Three cracks of the shell.
        double env = 0;
        for (double at : {0.02, 0.16, 0.3})
            if (t >= at)
                env += std::exp(-(t - at) * 70);
        // Each crack decays at 70 per second and is practically gone before the next one 0.14 s
        // later. The filter runs through the gaps too, so its state stays continuous.
        return lp.run(noise(r), 4500, kMp3Rate) * env;
    });
}

Samples kabloom(Prng& r)
{
    Osc o;
    LowPass lp, lp2;
    return render(1.0, kWavRate, [&](double t, double u) {
        // The cutoff slides from 980 Hz to about 125 Hz, so the blast gets duller as it fades.
        double rumble = lp.run(noise(r), 900 * std::exp(-3 * u) + 80, kWavRate);
        double thump = sine(o.step(70 - 30 * u, kWavRate));
        // The crack has its own filter, because sharing lp would mix its bright noise into the
        // rumble. It also draws extra noise during the first 50 ms, so changing that length shifts
        // the random values the rumble gets afterwards.
        double crack = t < 0.05 ? lp2.run(noise(r), 5000, kWavRate) : 0;
        return (0.9 * rumble + 0.6 * thump) * std::exp(-3.5 * u) + crack * 0.8;
    });
}

Samples longScream()
{
    Osc o, v;
    return render(3.4, kMp3Rate, [&](double, double u) {
        double f = 900 - 500 * u + 60 * sine(v.step(7, kMp3Rate));
        double p = o.step(f, kMp3Rate);
        return (0.5 * saw(p) + 0.5 * sine(p)) * std::min(1.0, 8 * u) * (1 - u);
    });
}

Samples punch(Prng& r)
{
    Osc o;
    LowPass lp;
    return render(0.2, kMp3Rate, [&](double t, double u) {
        double body = sine(o.step(130 - 70 * u, kMp3Rate));
        double hit = t < 0.015 ? lp.run(noise(r), 3000, kMp3Rate) : 0;
        return (body + hit) * std::exp(-7 * u);
    });
}

double bell(double t, double freq)
{
    // Lets reward() delay a strike by subtracting its start time from t.
    if (t < 0)
        return 0;
    // The pitch is fixed, so the phase can be computed straight from t without an Osc. The
    // overtones at 2.76 and 5.4 times the pitch are not whole multiples, which sounds metallic,
    // and they die away faster than the fundamental.
    return (sine(freq * t) + 0.4 * sine(2.76 * freq * t) * std::exp(-6 * t) + 0.2 * sine(5.4 * freq * t) * std::exp(-10 * t))
           * std::exp(-4 * t);
}

Samples reward()
{
    // C6, E6, G6, C7 rung one after another.
    return render(0.8, kMp3Rate, [&](double t, double) {
        return bell(t, 1046.5) + bell(t - 0.09, 1318.5) + bell(t - 0.18, 1568.0) + bell(t - 0.27, 2093.0);
    });
}

Samples shortScream()
{
    Osc o;
    return render(0.4, kWavRate, [&](double, double u) {
        double f = 700 + 700 * std::sin(kPi * u);
        double p = o.step(f, kWavRate);
        return (0.6 * triangle(p) + 0.4 * saw(p)) * std::sin(kPi * u);
    });
}

Samples splatz(Prng& r)
{
    Osc o;
    LowPass lp;
    return render(0.5, kMp3Rate, [&](double, double u) {
        double squelch = lp.run(noise(r), 1800 * (1 - u) + 200, kMp3Rate);
        double drop = sine(o.step(300 - 220 * u, kMp3Rate));
        return (0.8 * squelch + 0.5 * drop) * std::exp(-5 * u);
    });
}

Samples thud()
{
    Osc o;
    return render(0.25, kWavRate, [&](double, double u) { return sine(o.step(95 - 40 * u, kWavRate)) * std::exp(-9 * u); });
}

Samples twang(Prng& r)
{
    // Plucked string: a delay line filled with noise, averaged as it circulates.
    const int n = kWavRate / 110;
    // The line length sets the pitch: 22050 / 110 gives 200 samples per lap, so about 110 Hz.
    std::vector<double> line(static_cast<size_t>(n));
    for (double& v : line)
        v = noise(r);
    size_t i = 0;
    return render(0.4, kWavRate, [&](double, double u) {
        size_t j = (i + 1) % line.size();
        double out = line[i];
        // Averaging neighbours removes high frequencies first, as in a real string, and 0.996
        // takes a little more on every lap. The old value is saved in out beforehand because this
        // overwrites it.
        line[i] = 0.996 * 0.5 * (line[i] + line[j]);
        i = j;
        return out * (1 - 0.5 * u);
    });
}

Samples wilhelm()
{
    Osc o, v;
    LowPass lp;
    return render(0.8, kWavRate, [&](double, double u) {
        // A yelp: a quick rise, a held cry and a falling tail.
        double shape = u < 0.15 ? u / 0.15 : u < 0.55 ? 1.0 : 1 - (u - 0.55) / 0.45 * 0.6;
        // With shape going from 0 to 1 and then down to 0.4, the pitch climbs from 500 to 1150 Hz,
        // holds, and sinks to 760 Hz, with a wobble of 25 Hz either way.
        double f = 500 + 650 * shape + 25 * sine(v.step(6, kWavRate));
        double p = o.step(f, kWavRate);
        return lp.run(saw(p), 2600, kWavRate) * std::min(1.0, 12 * u) * (1 - u * u);
    });
}

Samples beehive(Prng& r)
{
    // A swarm: several detuned buzzing voices drifting in pitch and loudness.
    struct Bee {
        // Every bee owns its two oscillators, since their phases must run on separately from
        // sample to sample.
        Osc o, wob;
        double base, rate, depth;
    };
    std::vector<Bee> bees(6);
    for (Bee& b : bees) {
        b.base = r.real(170, 240);
        b.rate = r.real(3, 8);
        b.depth = r.real(4, 14);
    }
    LowPass lp;
    return render(10.0, kMp3Rate, [&](double t, double) {
        double sum = 0;
        for (Bee& b : bees) {
            double f = b.base + b.depth * sine(b.wob.step(b.rate, kMp3Rate));
            // Loudness swings between 0.2 and 1.0, at a pace tied to the bee's own wobble rate, so
            // the voices drift apart.
            sum += saw(b.o.step(f, kMp3Rate)) * (0.6 + 0.4 * std::sin(t * b.rate * 0.7));
        }
        return lp.run(sum, 1400, kMp3Rate);
    });
}

// ---- music ----

double noteFreq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// chords counts degrees from 0 for the key note and must not be empty, because song() divides by
// its length. seconds is a target that gets rounded to whole bars.
struct Song {
    double bpm;
    int root;                // midi note of the key
    std::vector<int> chords; // scale degrees, one per bar
    double seconds;
    int lead;                // 0 square, 1 triangle, 2 saw
    bool drums;
};

// Adds to what is already in the buffer, so notes can overlap, and drops whatever would run past
// the end. A wave value other than 0, 1 or 2 gives a plain sine. start must not be negative, as it
// is converted to an unsigned index.
void addNote(Samples& out, double start, double length, double freq, double gain, int wave, int rate)
{
    size_t a = size_t(start * rate), n = size_t(length * rate);
    Osc o;
    for (size_t i = 0; i < n && a + i < out.size(); ++i) {
        double u = double(i) / double(n);
        double p = o.step(freq, rate);
        double v = wave == 0 ? 0.5 * square(p) + 0.5 * sine(p) : wave == 1 ? triangle(p) : wave == 2 ? 0.6 * saw(p) + 0.4 * sine(p) : sine(p);
        // Rises over the first fortieth of the note and falls to nearly zero at its end, so notes
        // start and stop without clicks.
        double env = std::min(1.0, u * 40) * (1 - u) * (1 - u * 0.3);
        out[a + i] += float(v * env * gain);
    }
}

void addDrum(Samples& out, double start, bool kick, Prng& r, int rate)
{
    size_t a = size_t(start * rate), n = size_t((kick ? 0.18 : 0.06) * rate);
    Osc o;
    LowPass lp;
    for (size_t i = 0; i < n && a + i < out.size(); ++i) {
        double u = double(i) / double(n);
        double v = kick ? sine(o.step(110 - 60 * u, rate)) * 0.9 : (noise(r) - lp.run(noise(r), 2000, rate)) * 0.25;
        out[a + i] += float(v * (1 - u) * (1 - u));
    }
}

// Composes one melody phrase first, with eight half-beat steps per chord, then lays bass, pad,
// melody and drums bar by bar. The phrase is reused whenever the chords come round again.
Samples song(const Song& s, Prng& r)
{
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    const int rate = kMp3Rate;
    const double beat = 60.0 / s.bpm;
    const int bars = int(s.chords.size());
    // One phrase of melody per chord pass, played twice over the loop: a tune that comes back.
    std::vector<std::vector<int>> phrase(static_cast<size_t>(bars));
    int degree = 4;
    for (int bar = 0; bar < bars; ++bar)
        for (int step = 0; step < 8; ++step) {
            // A random walk of at most two degrees per step, held within 0 to 11 so that the tune
            // stays in under two octaves.
            degree = std::clamp(degree + r.range(-2, 2), 0, 11);
            if (step % 2 == 0 && r.chance(0.5))
                degree = s.chords[size_t(bar)] + 2 * r.range(0, 2); // lean on chord tones
            // -1 marks a rest. The walk still continues from degree, so a rest does not reset the
            // melody.
            phrase[size_t(bar)].push_back(r.chance(0.15) ? -1 : degree);
        }
    const double barLen = 4 * beat;
    // Rounds to the nearest whole bar, with at least one. At 132 bpm a bar lasts 1.82 s, so 72 s
    // is 39.6 bars and becomes 40.
    const int totalBars = std::max(1, int(s.seconds / barLen + 0.5));
    Samples out(size_t(totalBars * barLen * rate) + size_t(rate / 2));
    for (int b = 0; b < totalBars; ++b) {
        const int bar = b % bars;
        const double t0 = b * barLen;
        // The bass plays this chord's root on beats one and three, and a fifth (7 semitones)
        // higher on two and four.
        const int chord = s.chords[size_t(bar)];
        // Degrees from 7 up carry into the next octave: with root 60, degree 9 is 60 + 12 + 4 =
        // 76. A negative degree would index outside the scale table, so rests must be filtered out
        // before the call.
        auto pitch = [&](int deg, int octave) { return s.root + 12 * (octave + deg / 7) + major[deg % 7]; };
        // Bass on the beats, chord pad held through the bar.
        for (int k = 0; k < 4; ++k)
            addNote(out, t0 + k * beat, beat * 0.9, noteFreq(pitch(chord, -2) + (k % 2 == 1 ? 7 : 0)), 0.35, 1, rate);
        // Steps of two degrees stack a triad that stays in the key. Chord 5 gives degrees 5, 7 and
        // 9.
        for (int tone : {0, 2, 4})
            addNote(out, t0, barLen * 0.98, noteFreq(pitch(chord + tone, -1)), 0.08, 3, rate);
        for (int step = 0; step < 8; ++step) {
            int deg = phrase[size_t(bar)][size_t(step)];
            if (deg >= 0)
                addNote(out, t0 + step * beat / 2, beat * 0.45, noteFreq(pitch(deg, 0)), 0.25, s.lead, rate);
        }
        if (s.drums)
            for (int k = 0; k < 8; ++k)
                addDrum(out, t0 + k * beat / 2, k % 4 == 0, r, rate);
    }
    // Cuts off the spare half second so that the length is a whole number of bars, before the peak
    // is measured.
    out.resize(size_t(totalBars * barLen * rate));
    normalise(out, 0.8);
    // The loop ends with a short fade.
    size_t fade = std::min(out.size(), size_t(0.4 * rate));
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= float(double(i) / double(fade));
    return out;
}

Samples dumDumDum()
{
    // Three falling, heavy notes and a low held one.
    const int rate = kMp3Rate;
    // The last note ends at 5.6 s, which leaves a short silence at the end.
    Samples out(size_t(6.0 * rate));
    const int notes[4] = {50, 49, 48, 43};
    const double starts[4] = {0.2, 1.0, 1.8, 2.8};
    const double lengths[4] = {0.6, 0.6, 0.6, 2.8};
    for (int i = 0; i < 4; ++i) {
        addNote(out, starts[i], lengths[i], noteFreq(notes[i]), 0.6, 2, rate);
        // Each note is doubled an octave lower with a triangle wave for weight.
        addNote(out, starts[i], lengths[i], noteFreq(notes[i] - 12), 0.5, 1, rate);
    }
    normalise(out, 0.8);
    edges(out, rate, 0.004, 0.4);
    return out;
}

} // namespace

std::vector<uint8_t> wavBytes(const std::vector<float>& samples, int rate)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data. The
    // 3307 samples of beep() give 6614 data bytes and a size of 6650.
    putLE32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLE32(out, 16);
    putLE16(out, 1); // PCM
    putLE16(out, 1); // mono
    putLE32(out, uint32_t(rate));
    // Bytes per second, then bytes per frame and bits per sample. All three follow from 16-bit
    // mono and must change together.
    putLE32(out, uint32_t(rate * 2));
    putLE16(out, 2);
    putLE16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLE32(out, dataBytes);
    for (float v : samples) {
        // Without the clamp, a sample beyond full scale would wrap to the opposite sign and
        // crackle.
        long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        putLE16(out, uint32_t(uint16_t(int16_t(s))));
    }
    return out;
}

// Returns an empty vector on failure, which the caller takes as its error signal. Every exit after
// lame_init() succeeds has to close the encoder.
std::vector<uint8_t> mp3Bytes(const std::vector<float>& samples, int rate, int kbps)
{
    lame_global_flags* gf = lame_init();
    if (gf == nullptr)
        return {};
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 7);
    // With this tag enabled, LAME reserves a first frame that must be filled in after encoding,
    // which a plain append to out does not do.
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = short(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    std::vector<uint8_t> out;
    const size_t chunk = 8192;
    // LAME's worst-case output size for a chunk, 1.25 bytes per sample plus 7200, here 17440
    // bytes.
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        int n = int(std::min(chunk, pcm.size() - at));
        int got = lame_encode_buffer(gf, pcm.data() + at, pcm.data() + at, n, buf.data(), int(buf.size()));
        if (got < 0) {
            lame_close(gf);
            return {};
        }
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    // The encoder holds back samples between calls, so without the flush the end of the sound
    // would be lost.
    int got = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (got > 0)
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    lame_close(gf);
    return out;
}

// Returns the number of files that could not be encoded or written, so 0 means success. One
// failure does not stop the rest.
int writeAudio(const OutputFolder& out, uint64_t seed)
{
    int errors = 0;
    uint64_t n = 0;
    // Each call numbers a new stream, so the order of calls decides which sound gets which stream.
    // Inserting a call before existing ones changes all the random sounds after it, even with the
    // same seed.
    auto rng = [&]() { return Prng(mixSeed(seed, 0xA0D10, ++n)); };
    auto wav = [&](const char* name, const Samples& s) {
        errors += out.write(std::string("Audio/") + name, wavBytes(s, kWavRate)) ? 0 : 1;
    };
    auto mp3 = [&](const char* name, const Samples& s) {
        std::vector<uint8_t> bytes = mp3Bytes(s, kMp3Rate, 96);
        if (bytes.empty()) {
            logLine(std::string("MP3 encoding failed for ") + name);
            ++errors;
            return;
        }
        errors += out.write(std::string("Audio/") + name, bytes) ? 0 : 1;
    };

    // Separate streams let one sound draw more or fewer values without altering the others.
    Prng r1 = rng(), r2 = rng(), r3 = rng(), r4 = rng(), r5 = rng(), r6 = rng(), r7 = rng(), r8 = rng();
    mp3("Beehive.mp3", beehive(r1));
    wav("beep.wav", beep());
    wav("Bird_death_scream.wav", birdDeathScream());
    mp3("Bird_scream.mp3", birdScream(r2));
    wav("boing.wav", boing());
    wav("boost.wav", boost(r3));
    mp3("hatch.mp3", hatch(r4));
    wav("KABLOOM.wav", kabloom(r5));
    mp3("long_scream.mp3", longScream());
    mp3("Punch.mp3", punch(r6));
    mp3("reward.mp3", reward());
    wav("short_scream.wav", shortScream());
    mp3("Splatz.mp3", splatz(r7));
    wav("Thud.wav", thud());
    wav("Twang.wav", twang(r8));
    wav("wilhelm.wav", wilhelm());

    // These take streams 9 to 11, after the eight for the effects.
    Prng m1 = rng(), m2 = rng(), m3 = rng();
    // Bouncy in C for the menus, a march in F for results, a light tune in G for the levels.
    mp3("Comedic Juggernaut.mp3", song({132, 60, {0, 3, 4, 0, 5, 3, 4, 4}, 72, 0, true}, m1));
    mp3("Waunobe March.mp3", song({112, 65, {0, 4, 0, 3, 0, 4, 3, 0}, 40, 2, true}, m2));
    mp3("FluffingADuck.mp3", song({120, 67, {0, 5, 3, 4, 0, 5, 1, 4}, 88, 1, true}, m3));
    mp3("DumDumDum.mp3", dumDumDum());
    return errors;
}

} // namespace content
