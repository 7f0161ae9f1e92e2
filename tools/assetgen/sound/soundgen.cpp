// Synthesises one game sound into a 16-bit 44.1 kHz WAV file.
// Everything is computed from code with a fixed-seed noise source, so the
// output is byte-identical on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

double midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Mono or stereo buffer; a looping track wraps notes that ring past its end
// back to its start so the loop has no seam.
struct Track {
    int channels;
    bool loop;
    std::size_t frames;
    std::vector<float> ch[2];

    Track(double seconds, int nch, bool wraps = false)
        : channels(nch), loop(wraps), frames(static_cast<std::size_t>(std::lround(seconds * kRate))) {
        for (int c = 0; c < channels; ++c) ch[c].assign(frames, 0.0f);
    }
    void add(std::size_t i, double l, double r) {
        if (loop)
            i %= frames;
        else if (i >= frames)
            return;
        if (channels == 1) {
            ch[0][i] += static_cast<float>(l + r);
        } else {
            ch[0][i] += static_cast<float>(l);
            ch[1][i] += static_cast<float>(r);
        }
    }
    void mix(const Track& o, double gain) {
        for (std::size_t i = 0; i < frames && i < o.frames; ++i)
            for (int c = 0; c < channels; ++c)
                ch[c][i] += static_cast<float>(gain * o.ch[o.channels == 2 ? c : 0][i]);
    }
};

// xorshift32: fixed seed, same stream on every platform.
struct Noise {
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 1u) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

// Topology-preserving state-variable filter: stays stable while the cutoff sweeps.
struct Svf {
    double ic1 = 0, ic2 = 0;
    struct Out {
        double low, band, high;
    };
    Out step(double x, double cutoff, double q) {
        double g = std::tan(kPi * std::min(cutoff, kRate * 0.45) / kRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double v3 = x - ic2;
        double v1 = a1 * ic1 + g * a1 * v3;
        double v2 = ic2 + g * v1;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }
};

struct Partial {
    double ratio;
    double amp;
    double decay = 0;  // extra exponential decay rate in 1/s: upper partials fade first
};

// Smooth attack, optional exponential decay, held for `hold` s, then a cosine release.
struct Env {
    double attack = 0.003;
    double tau = 0;  // 0 = no decay while held
    double hold = 0.1;
    double release = 0.03;
    double end() const { return hold + release; }
    double operator()(double t) const {
        if (t < 0 || t >= end()) return 0;
        double e = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        if (tau > 0) e *= std::exp(-t / tau);
        if (t > hold) e *= 0.5 + 0.5 * std::cos(kPi * (t - hold) / release);
        return e;
    }
};

using Curve = std::function<double(double)>;

Curve fixed(double f) {
    return [f](double) { return f; };
}
// Exponential glide from f0 to f1 in `time` s, then steady.
Curve glide(double f0, double f1, double time) {
    return [=](double t) { return t >= time ? f1 : f0 * std::pow(f1 / f0, t / time); };
}

// Additive voice: each partial keeps its own phase so inharmonic ratios glide cleanly.
void voice(Track& tr, double t0, double amp, double pan, const Curve& freq, const Env& env,
           const std::vector<Partial>& parts, double vibHz = 0, double vibSemis = 0) {
    const double gl = std::cos((pan + 1) * kPi / 4), gr = std::sin((pan + 1) * kPi / 4);
    const double ml = tr.channels == 1 ? 0.5 : gl, mr = tr.channels == 1 ? 0.5 : gr;
    std::vector<double> phase(parts.size(), 0.0), fall(parts.size(), 1.0), step(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) step[k] = std::exp(-parts[k].decay / kRate);
    const auto start = static_cast<long>(std::lround(t0 * kRate));
    const auto count = static_cast<long>(env.end() * kRate);
    for (long n = 0; n < count; ++n) {
        double t = n / kRate;
        double f = freq(t);
        if (vibHz > 0) f *= std::pow(2.0, vibSemis / 12.0 * std::sin(2 * kPi * vibHz * t));
        double s = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            double fk = f * parts[k].ratio;
            if (fk < 18000) s += parts[k].amp * fall[k] * std::sin(2 * kPi * phase[k]);
            phase[k] += fk / kRate;
            phase[k] -= std::floor(phase[k]);
            fall[k] *= step[k];
        }
        s *= amp * env(t);
        long i = start + n;
        if (i >= 0) tr.add(static_cast<std::size_t>(i), s * ml, s * mr);
    }
}

// Filtered noise with a cutoff sweep; `band` picks a band-pass instead of a low-pass.
void noise(Track& tr, double t0, double amp, double pan, const Env& env, double fc0, double fc1, double q,
           bool band, std::uint32_t seed, const Curve& wobble = nullptr) {
    const double gl = std::cos((pan + 1) * kPi / 4), gr = std::sin((pan + 1) * kPi / 4);
    const double ml = tr.channels == 1 ? 0.5 : gl, mr = tr.channels == 1 ? 0.5 : gr;
    Noise rng(seed);
    Svf f1, f2;
    const auto start = static_cast<long>(std::lround(t0 * kRate));
    const auto count = static_cast<long>(env.end() * kRate);
    for (long n = 0; n < count; ++n) {
        double t = n / kRate;
        double fc = fc0 * std::pow(fc1 / fc0, t / env.end());
        auto a = f1.step(rng.next(), fc, q);
        auto b = f2.step(band ? a.band : a.low, fc, q);
        double s = (band ? b.band : b.low) * amp * env(t);
        if (wobble) s *= wobble(t);
        tr.add(static_cast<std::size_t>(start + n), s * ml, s * mr);
    }
}

// Timbres shared by several sounds.
const std::vector<Partial> kPluck = {{1, 1}, {2, 0.35, 18}, {3, 0.12, 30}, {6, 0.05, 200}};
const std::vector<Partial> kBell = {{1, 1}, {2, 0.25, 6}, {2.76, 0.18, 12}, {5.4, 0.06, 25}};
const std::vector<Partial> kMallet = {{1, 1}, {2, 0.18, 3}, {3, 0.05, 6}, {4, 0.1, 30}};
const std::vector<Partial> kSoftSquare = {{1, 1}, {3, 0.22}, {5, 0.08}, {7, 0.03}};
const std::vector<Partial> kCoin = {{1, 1}, {2, 0.3, 4}, {3, 0.25, 6}, {5, 0.08, 10}};

std::vector<Partial> brass() {
    std::vector<Partial> p;
    for (int n = 1; n <= 8; ++n) p.push_back({double(n), 1.0 / std::pow(n, 0.9), 1.5 * (n - 1)});
    return p;
}

void bell(Track& tr, double t0, double note, double amp, double tau, double pan = 0) {
    voice(tr, t0, amp, pan, fixed(midi(note)), Env{0.002, tau, tau * 3, 0.05}, kBell);
}

// Short, soft "pop": a falling sine with a tiny noise tick on top.
Track btnClick() {
    Track t(0.12, 1);
    voice(t, 0, 1.0, 0, glide(1400, 700, 0.03), Env{0.0015, 0.025, 0.1, 0.02}, {{1, 1}, {2, 0.25, 60}});
    noise(t, 0, 0.6, 0, Env{0.0005, 0.004, 0.012, 0.003}, 3000, 3000, 1.2, true, 11);
    return t;
}

// One clean pluck at G5; the game raises its pitch per letter.
Track letterSelect() {
    Track t(0.35, 1);
    voice(t, 0, 1.0, 0, fixed(midi(79)), Env{0.002, 0.09, 0.3, 0.05}, kPluck);
    return t;
}

// The same pluck, lower and bending down, for a letter taken back.
Track letterDeselect() {
    Track t(0.3, 1);
    voice(t, 0, 1.0, 0, glide(midi(76), midi(74), 0.08), Env{0.002, 0.08, 0.25, 0.05}, kPluck);
    return t;
}

// Rising major triad of bells.
Track wordValid() {
    Track t(1.0, 1);
    const double notes[] = {84, 88, 91};
    for (int i = 0; i < 3; ++i) {
        bell(t, 0.08 * i, notes[i], 0.7, i == 2 ? 0.28 : 0.18);
        voice(t, 0.08 * i, 0.25, 0, fixed(midi(notes[i] - 12)), Env{0.004, 0.2, 0.5, 0.1}, {{1, 1}});
    }
    return t;
}

// Two soft falling "uh-uh" tones with a wobble: clearly no, never harsh.
Track wordInvalid() {
    Track t(0.45, 1);
    voice(t, 0, 0.8, 0, fixed(midi(64)), Env{0.01, 0.1, 0.13, 0.03}, kSoftSquare, 11, 0.25);
    voice(t, 0.17, 0.8, 0, glide(midi(60), midi(58), 0.22), Env{0.01, 0.12, 0.2, 0.06}, kSoftSquare, 11,
          0.25);
    return t;
}

// Two identical muted blips: "seen that".
Track wordAlready() {
    Track t(0.4, 1);
    for (int i = 0; i < 2; ++i)
        voice(t, 0.14 * i, 1.0, 0, glide(midi(74) * 1.06, midi(74), 0.03), Env{0.003, 0.05, 0.12, 0.04},
              {{1, 1}, {2, 0.15, 20}});
    return t;
}

// Fast pentatonic run with a shimmer: rarer and brighter than a board word.
Track wordExtra() {
    Track t(1.2, 1);
    const double notes[] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 6; ++i) bell(t, 0.045 * i, notes[i], 0.55, i == 5 ? 0.35 : 0.14);
    voice(t, 0.27, 0.2, 0, fixed(midi(96)), Env{0.05, 0.3, 0.8, 0.1}, {{1, 1}}, 7, 0.15);
    noise(t, 0.2, 0.25, 0, Env{0.02, 0.2, 0.7, 0.2}, 9000, 6000, 2.0, true, 23,
          [](double x) { return 0.6 + 0.4 * std::sin(2 * kPi * 13 * x); });
    return t;
}

// Classic two-step coin ding, all of it inside the first 0.7 s, then a ring-out.
Track collectCoin() {
    Track t(1.6, 1);
    voice(t, 0, 0.6, 0, fixed(midi(83)), Env{0.002, 0, 0.07, 0.01}, kCoin);
    voice(t, 0.075, 0.6, 0, fixed(midi(88)), Env{0.002, 0.3, 1.3, 0.2}, kCoin);
    bell(t, 0.16, 100, 0.12, 0.1);
    bell(t, 0.24, 95, 0.1, 0.1);
    return t;
}

// A spring that jumps and lands: pitch arcs up and down while it jiggles.
Track hintJiggle() {
    Track t(0.75, 1);
    auto arc = [](double x) {
        double u = std::min(x / 0.55, 1.0);
        return 480.0 * std::pow(2.0, 1.1 * 4 * u * (1 - u));
    };
    voice(t, 0, 0.8, 0, arc, Env{0.01, 0.25, 0.5, 0.08}, {{1, 1}, {2, 0.3, 4}, {3, 0.1, 8}}, 17, 1.2);
    voice(t, 0.56, 0.9, 0, glide(320, 140, 0.06), Env{0.006, 0.04, 0.12, 0.04}, {{1, 1}});
    return t;
}

// Magic strike: a falling zap, a crack, a short rolling rumble and a bright sparkle.
Track hintThunder() {
    Track t(1.3, 1);
    voice(t, 0, 0.6, 0, glide(2600, 260, 0.18), Env{0.002, 0.09, 0.25, 0.05}, {{1, 1}, {2, 0.2, 10}});
    noise(t, 0, 2.5, 0, Env{0.001, 0.018, 0.08, 0.02}, 4000, 1500, 0.8, true, 31);
    noise(t, 0.06, 1.8, 0, Env{0.001, 0.02, 0.08, 0.02}, 3000, 1200, 0.8, true, 37);
    noise(t, 0.02, 6.0, 0, Env{0.05, 0.4, 1.1, 0.15}, 260, 120, 0.7, false, 41,
          [](double x) { return 0.7 + 0.3 * std::sin(2 * kPi * 4.5 * x) * std::sin(2 * kPi * 1.3 * x + 1); });
    bell(t, 0.09, 93, 0.35, 0.2);
    bell(t, 0.16, 100, 0.18, 0.15);
    return t;
}

// Short brass fanfare up a C major triad, then a held chord with sparkles.
Track gameWin() {
    Track t(2.3, 1);
    const auto horn = brass();
    const double run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        voice(t, 0.12 * i, 0.5, 0, fixed(midi(run[i])), Env{0.012, 0.25, 0.1, 0.04}, horn);
    for (double n : {72.0, 76.0, 79.0, 84.0})
        voice(t, 0.36, 0.32, 0, fixed(midi(n)), Env{0.02, 1.0, 1.3, 0.5}, horn, 5, 0.06);
    voice(t, 0.36, 0.4, 0, fixed(midi(48)), Env{0.01, 0.8, 1.2, 0.5}, {{1, 1}, {2, 0.4, 2}, {3, 0.15, 4}});
    const double sparkle[] = {96, 91, 88, 91, 96, 100};
    for (int i = 0; i < 6; ++i) bell(t, 0.45 + 0.07 * i, sparkle[i], 0.18, 0.15);
    return t;
}

// Stage-complete tune: a rising phrase, a full chord and a shower of bells, over before 4 s.
Track levelDone() {
    Track t(3.8, 1);
    const auto horn = brass();
    struct N {
        double at, len, note;
    };
    const N tune[] = {{0, 0.16, 67},   {0.18, 0.16, 72}, {0.36, 0.16, 76}, {0.54, 0.4, 79},
                      {1.0, 0.16, 77}, {1.18, 0.16, 79}, {1.36, 0.16, 81}, {1.56, 1.6, 84}};
    for (const N& n : tune)
        voice(t, n.at, 0.45, 0, fixed(midi(n.note)), Env{0.012, n.len > 1 ? 1.2 : 0.3, n.len, 0.06}, horn,
              n.len > 1 ? 5 : 0, 0.07);
    const N bass[] = {{0, 0.9, 48}, {1.0, 0.5, 53}, {1.36, 0.18, 55}, {1.56, 1.8, 48}};
    for (const N& n : bass)
        voice(t, n.at, 0.5, 0, fixed(midi(n.note)), Env{0.01, 1.0, n.len, 0.15},
              {{1, 1}, {2, 0.4, 2}, {3, 0.12, 4}});
    for (double n : {60.0, 64.0, 67.0, 72.0, 76.0})
        voice(t, 1.56, 0.16, 0, fixed(midi(n)), Env{0.05, 1.5, 1.7, 0.5}, horn, 4.5, 0.05);
    const double shower[] = {96, 91, 88, 84, 91, 96, 100, 103, 100, 96};
    for (int i = 0; i < 10; ++i) bell(t, 1.62 + 0.11 * i, shower[i], 0.16, 0.2);
    return t;
}

// Upward whoosh into a bright two-bell chime: "let's go".
Track playBtn() {
    Track t(0.7, 1);
    voice(t, 0, 0.5, 0, glide(300, 1200, 0.15), Env{0.01, 0, 0.15, 0.04}, {{1, 1}, {2, 0.25}, {3, 0.1}});
    noise(t, 0, 0.5, 0, Env{0.03, 0, 0.16, 0.05}, 600, 5000, 1.5, true, 53);
    bell(t, 0.13, 91, 0.5, 0.16);
    bell(t, 0.13, 96, 0.35, 0.14);
    return t;
}

// Light wooden tap for board cells.
Track button2() {
    Track t(0.3, 1);
    voice(t, 0, 1.0, 0, glide(1000, 880, 0.006), Env{0.0015, 0.045, 0.25, 0.04},
          {{1, 1}, {2.57, 0.25, 40}, {4.1, 0.1, 80}});
    return t;
}

// Background loop: 12 bars in C major at 96 bpm (30 s): mallet melody with a
// ping-pong echo, a soft string pad, plucked arpeggios, bass and a quiet shaker.
Track musicLogo() {
    constexpr double beat = 0.625;
    constexpr int bars = 12;
    Track mix(bars * 4 * beat, 2, true);
    Track lead(bars * 4 * beat, 2, true);

    // Chord per half bar: bass note and pad voicing (MIDI).
    struct Chord {
        double bass;
        std::vector<double> tones;
    };
    const Chord C{48, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {59, 62, 67}},
        Em{40, {59, 64, 67}}, Dm7{50, {57, 60, 65}}, G7{43, {59, 62, 65}};
    const Chord* halves[bars * 2] = {&C, &C, &Am, &Am, &F,  &F,  &G,  &G,  &C, &C, &Em,  &Em,
                                     &F, &F, &G,  &G,  &Am, &Am, &Em, &Em, &F, &F, &Dm7, &G7};

    // Melody as (beat from loop start, length in beats, MIDI note).
    struct N {
        double at, len, note;
    };
    std::vector<N> tune;
    auto bar = [&](int b, std::initializer_list<N> notes) {
        for (N n : notes) tune.push_back({b * 4 + n.at, n.len, n.note});
    };
    bar(0, {{0, 1, 76}, {1, 1, 79}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76}});
    bar(1, {{0, 1.5, 72}, {1.5, 0.5, 74}, {2, 2, 76}});
    bar(2, {{0, 1, 77}, {1, 1, 81}, {2, 1, 84}, {3, 1, 81}});
    bar(3, {{0, 3, 79}});
    bar(4, {{0, 1, 76}, {1, 1, 79}, {2, 1, 84}, {3, 0.5, 83}, {3.5, 0.5, 81}});
    bar(5, {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 1, 76}, {3, 1, 79}});
    bar(6, {{0, 1, 81}, {1, 1, 79}, {2, 1, 77}, {3, 1, 81}});
    bar(7, {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 2, 74}});
    bar(8, {{0, 1, 84}, {1, 0.5, 83}, {1.5, 0.5, 81}, {2, 2, 76}});
    bar(9, {{0, 1, 83}, {1, 0.5, 81}, {1.5, 0.5, 79}, {2, 2, 76}});
    bar(10, {{0, 1, 77}, {1, 1, 81}, {2, 1.5, 84}, {3.5, 0.5, 81}});
    bar(11, {{0, 1, 81}, {1, 1, 77}, {2, 1, 79}, {3, 1, 77}});

    for (const N& n : tune) {
        double at = n.at * beat, len = n.len * beat;
        voice(lead, at, 0.5, 0, fixed(midi(n.note)), Env{0.004, 0.55, len, 0.25}, kMallet);
        voice(lead, at, 0.16, 0, fixed(midi(n.note)), Env{0.06, 2.0, len, 0.2}, {{1, 1}, {2, 0.1}}, 5, 0.08);
    }

    Noise drift(7);
    for (int h = 0; h < bars * 2; ++h) {
        const Chord& ch = *halves[h];
        double at = h * 2 * beat;
        bool newChord = h == 0 || halves[h - 1] != &ch;
        // Pad: held over the chord's whole length, two detuned copies spread left and right.
        if (newChord) {
            int span = 1;
            while (h + span < bars * 2 && halves[h + span] == &ch) ++span;
            std::vector<Partial> strings;
            for (int k = 1; k <= 6; ++k) strings.push_back({double(k), 1.0 / std::pow(k, 1.6)});
            for (double n : ch.tones)
                for (double side : {-1.0, 1.0})
                    voice(mix, at, 0.07, 0.6 * side, fixed(midi(n + 0.05 * side)),
                          Env{0.35, 0, span * 2 * beat, 0.5}, strings, 4.3 + side * 0.4, 0.04);
        }
        // Bass: root on the strong beat, a lighter repeat on the off-beat before the next.
        voice(mix, at, 0.3, 0, fixed(midi(ch.bass)), Env{0.008, 0.9, 1.4 * beat, 0.08},
              {{1, 1}, {2, 0.35, 1}, {3, 0.12, 3}});
        voice(mix, at + 1.5 * beat, 0.2, 0, fixed(midi(ch.bass)), Env{0.008, 0.5, 0.45 * beat, 0.06},
              {{1, 1}, {2, 0.35, 1}, {3, 0.12, 3}});
        // Arpeggio in eighths over the chord tones, an octave up, alternating sides.
        const int order[] = {0, 1, 2, 1};
        for (int e = 0; e < 4; ++e) {
            double n = ch.tones[order[e]] + 12;
            voice(mix, at + e * 0.5 * beat, 0.09 + 0.01 * drift.next(), e % 2 ? 0.4 : -0.4, fixed(midi(n)),
                  Env{0.003, 0.22, 0.45 * beat, 0.15}, {{1, 1}, {2, 0.2, 8}, {3, 0.05, 15}});
        }
        // Shaker on every eighth, accented off the beat.
        for (int e = 0; e < 4; ++e)
            noise(mix, at + e * 0.5 * beat, e % 2 ? 0.12 : 0.06, 0.2, Env{0.004, 0.025, 0.06, 0.02}, 8000,
                  7000, 1.2, true, 100 + h * 4 + e);
    }

    // Ping-pong echo of the melody on the dotted eighth, run round the loop
    // several times so the echoes of the last bars land in the first ones.
    const std::size_t n = lead.frames, d = static_cast<std::size_t>(std::lround(0.75 * beat * kRate));
    std::vector<float> wl(n, 0.0f), wr(n, 0.0f);
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = (i + n - d) % n;
            wl[i] = 0.5f * (lead.ch[0][j] + lead.ch[1][j]) + 0.35f * wr[j];
            wr[i] = 0.5f * wl[j];
        }
    for (std::size_t i = 0; i < n; ++i) {
        lead.ch[0][i] += 0.3f * wl[i];
        lead.ch[1][i] += 0.3f * wr[i];
    }
    mix.mix(lead, 1.0);
    return mix;
}

struct Entry {
    const char* name;
    Track (*make)();
    // Below the common effect level, for sounds that are dense for their peak.
    double trimDb = 0;
};

const Entry kSounds[] = {
    {"btn_click.mp3", btnClick},
    {"letter_select_1.mp3", letterSelect},
    {"letter_deselect_1.mp3", letterDeselect},
    {"word_valid.mp3", wordValid},
    // The buzz is nearly all sustain: at the same peak it is 8 dB louder than a found word.
    {"word_invalid.mp3", wordInvalid, -9.0},
    {"word_already.mp3", wordAlready},
    {"word_extra.mp3", wordExtra},
    {"collect_coin.mp3", collectCoin},
    {"hint_thunder.mp3", hintThunder},
    {"hint_jiggle.mp3", hintJiggle},
    {"game_win.mp3", gameWin},
    {"leveldone.mp3", levelDone},
    {"playBtn.mp3", playBtn},
    {"button 2.mp3", button2},
    {"music_logo.mp3", musicLogo},
};

// Music peaks at -1 dBFS. Effects peak at -6.5 dBFS, so any two that overlap still add up
// below full scale; they also get short fades so they start and end without a click.
constexpr double kMusicPeakDb = -1.0, kEffectPeakDb = -6.5;

void finish(Track& t, bool effect, double trimDb) {
    float peak = 0;
    for (int c = 0; c < t.channels; ++c)
        for (float v : t.ch[c]) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    const bool fades = effect;
    const double gain = std::pow(10.0, ((effect ? kEffectPeakDb : kMusicPeakDb) + trimDb) / 20.0) / peak;
    const std::size_t in = static_cast<std::size_t>(0.002 * kRate),
                      out = static_cast<std::size_t>(0.02 * kRate);
    for (int c = 0; c < t.channels; ++c)
        for (std::size_t i = 0; i < t.frames; ++i) {
            double g = gain;
            if (fades && i < in) g *= double(i) / in;
            if (fades && i + out > t.frames) g *= double(t.frames - 1 - i) / out;
            t.ch[c][i] = static_cast<float>(t.ch[c][i] * g);
        }
}

bool writeWav(const std::string& path, const Track& t) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](std::uint32_t v) {
        unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](std::uint16_t v) {
        unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(t.frames * t.channels * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(t.channels));
    u32(44100);
    u32(44100 * t.channels * 2);
    u16(static_cast<std::uint16_t>(t.channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (std::size_t i = 0; i < t.frames; ++i)
        for (int c = 0; c < t.channels; ++c) {
            double v = std::clamp(static_cast<double>(t.ch[c][i]), -1.0, 1.0);
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
        }
    bool ok = !std::ferror(f);
    return std::fclose(f) == 0 && ok;
}

void listNames(FILE* to) {
    for (const Entry& e : kSounds) std::fprintf(to, "%s\n", e.name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        listNames(stdout);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME.mp3 OUT.wav   (or --list for the known names)\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    for (const Entry& e : kSounds) {
        if (name != e.name) continue;
        Track t = e.make();
        finish(t, !t.loop, e.trimDb);
        if (!writeWav(argv[2], t)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", argv[2]);
            std::remove(argv[2]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "soundgen: unknown sound '%s'; known names:\n", name.c_str());
    listNames(stderr);
    return 2;
}
