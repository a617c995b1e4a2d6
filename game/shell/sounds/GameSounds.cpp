/*
 * Describes the games' effects and music as lists of synth layers and registers them in a sound
 * bank. Small helpers fill in layers and envelopes, and three music builders walk bar by bar,
 * turning chord and pattern tables into layers with absolute start times in seconds. GameSoundDefs
 * gathers effects and loops, and BuildGameSoundBank gives the bank a callback per definition that
 * synthesizes it on demand. Noise seeds are fixed, so the definitions come out the same on each
 * call.
 */
#include "game/shell/sounds/GameSounds.h"

#include <array>
#include <string>

namespace sounds {
namespace {

using namespace engine;

// `start` counts from the beginning of the whole sound, not from the bar or the previous layer.
// Notes without a pitch sweep pass 0 as `to`. The constant seed is a placeholder that NoiseBurst
// replaces.
SynthLayer Tone(Waveform wave, float start, float duration, float from, float to, float gain,
                Envelope envelope) {
    return {.wave = wave,
            .start = start,
            .duration = duration,
            .frequency = from,
            .endFrequency = to,
            .gain = gain,
            .envelope = envelope,
            .seed = 1};
}

// `from`/`to` are the low-pass cutoff in Hz.
SynthLayer NoiseBurst(float start, float duration, float from, float to, float gain,
                      Envelope envelope, uint32_t seed) {
    SynthLayer layer = Tone(Waveform::Noise, start, duration, from, to, gain, envelope);
    // Overlapping bursts need different seeds, or they could repeat the same noise on top of each
    // other.
    layer.seed = seed;
    return layer;
}

// A struck sound: quick attack, falls to nothing within the duration.
Envelope Hit(float decay, float release = 0.02f) {
    // Attack, decay, sustain, release. With sustain at 0 the decay alone carries the sound to
    // silence, so keep it close to the layer's duration or below.
    return {0.002f, decay, 0.0f, release};
}
// A played note: quick attack, a little decay to `sustain`, soft release.
Envelope Note(float sustain, float release) {
    // A sustain above 0 holds the level, so the layer's duration sets how long the note sounds
    // before its release.
    return {0.005f, 0.06f, sustain, release};
}

// For one-shot effects: length, loop and stream stay at their SoundDef defaults. The layers are
// taken by value and moved in, so callers can pass a braced list.
SoundDef Sound(std::string_view name, float peak, std::vector<SynthLayer> layers) {
    return {.name = std::string(name), .layers = std::move(layers), .peak = peak};
}

// Plays four chords twice, with a different arpeggio the second time. A beat is 60/112, about
// 0.536 s, so a bar lasts about 2.14 s and the loop about 17.14 s.
SoundDef MusicLoop() {
    constexpr float kBeat = 60.0f / 112.0f;  // seconds
    constexpr float kSixteenth = kBeat / 4.0f;
    constexpr float kBar = kBeat * 4.0f;
    constexpr int kBars = 8;
    // Roots and triads of C, Am, F, G, twice.
    constexpr std::array<std::array<int, 3>, 4> kChords = {
        {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    // Arpeggio steps: indices into the chord spread over two octaves.
    constexpr std::array<int, 16> kPatternA = {0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 4, 3, 2, 1};
    // Indices must stay within 0..5, the range of `spread`; this pattern uses all of it.
    constexpr std::array<int, 16> kPatternB = {0, 2, 3, 4, 3, 2, 3, 5, 0, 2, 3, 4, 5, 4, 3, 2};

    // The length comes from the bar count, not from the last layer, so the repeat lands on the
    // beat.
    SoundDef def{.name = std::string(sounds::kMusicLoop),
                 .length = kBar * kBars,
                 .loop = true,
                 .stream = true,
                 .peak = 0.7f};
    uint32_t seed = 100;
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& chord = kChords[static_cast<size_t>(bar % 4)];
        const float barStart = kBar * static_cast<float>(bar);
        const std::array<int, 6> spread = {chord[0],      chord[1],      chord[2],
                                           chord[0] + 12, chord[1] + 12, chord[2] + 12};
        const auto& pattern = bar < 4 ? kPatternA : kPatternB;
        for (int step = 0; step < 16; ++step) {
            const float at = barStart + kSixteenth * static_cast<float>(step);
            // The arpeggio sits an octave above the chord. In bar 0, step 3 of pattern A picks
            // index 3, so 60 + 12 + 12 = 84, starting three sixteenths in, at about 0.40 s.
            const int note = spread[static_cast<size_t>(pattern[static_cast<size_t>(step)])] + 12;
            def.layers.push_back(Tone(Waveform::Triangle, at, kSixteenth * 0.8f,
                                      NoteFrequency(note), 0, 0.30f, Note(0.4f, 0.08f)));
            // Steps 2, 6, 10 and 14, halfway between beats. Four bursts a bar take seeds 100 to
            // 131, clear of the other loops' ranges.
            if (step % 4 == 2)  // off-beat hat
                def.layers.push_back(
                    NoiseBurst(at, 0.015f, 9000, 0, 0.06f, Hit(0.015f, 0.01f), seed++));
        }
        for (int beat = 0; beat < 4; ++beat) {
            const float at = barStart + kBeat * static_cast<float>(beat);
            // Two octaves below the chord, on the root except for the fifth on beat three. In C
            // that is 36, with 67 - 24 = 43 on three.
            const int bass = (beat == 2 ? chord[2] : chord[0]) - 24;
            def.layers.push_back(Tone(Waveform::Sine, at, kBeat * 0.8f, NoteFrequency(bass), 0,
                                      0.45f, Note(0.7f, 0.1f)));
            def.layers.push_back(Tone(Waveform::Triangle, at, kBeat * 0.8f, NoteFrequency(bass), 0,
                                      0.12f, Note(0.5f, 0.1f)));
            if (beat % 2 == 0)  // soft kick on one and three
                def.layers.push_back(Tone(Waveform::Sine, at, 0.12f, 110, 45, 0.5f, Hit(0.12f)));
        }
        for (int note : chord)  // pad under the bar, its tail wraps into the next
            def.layers.push_back(Tone(Waveform::Sine, barStart, kBar, NoteFrequency(note), 0, 0.07f,
                                      {0.3f, 0.2f, 0.8f, 0.3f}));
    }
    return def;
}

// The merge game's loop: calm and warm, 90 bpm in D minor. Electric-piano chords, a round
// bass, a bell melody over a brushed beat.
SoundDef MergeMusicLoop() {
    // A beat is about 0.667 s, an eighth 0.333 s, a bar 2.667 s and the loop 21.33 s.
    constexpr float kBeat = 60.0f / 90.0f;  // seconds
    constexpr float kEighth = kBeat / 2.0f;
    constexpr float kBar = kBeat * 4.0f;
    constexpr int kBars = 8;
    // Dm7, Bbmaj7, Fmaj7, Cadd9, twice.
    constexpr std::array<std::array<int, 4>, 4> kChords = {
        {{50, 53, 57, 60}, {46, 50, 53, 57}, {53, 57, 60, 64}, {48, 52, 55, 62}}};
    struct Step {
        int eighth;  // within the bar, 0..7
        int note;    // MIDI
    };
    // The bell melody, four notes a bar: a phrase, then its answer an octave-ish higher.
    constexpr std::array<std::array<Step, 4>, kBars> kMelody = {{
        {{{0, 81}, {2, 79}, {3, 77}, {6, 74}}},
        {{{0, 77}, {2, 74}, {4, 72}, {5, 74}}},
        {{{0, 76}, {2, 77}, {3, 79}, {6, 81}}},
        {{{0, 79}, {3, 76}, {4, 74}, {6, 72}}},
        {{{0, 86}, {2, 84}, {3, 81}, {6, 79}}},
        {{{0, 81}, {2, 77}, {4, 74}, {6, 77}}},
        {{{0, 84}, {2, 81}, {4, 79}, {5, 77}}},
        {{{0, 76}, {2, 74}, {4, 72}, {6, 74}}},
    }};

    SoundDef def{.name = std::string(sounds::kMusicMerge),
                 .length = kBar * kBars,
                 .loop = true,
                 .stream = true,
                 .peak = 0.6f};
    uint32_t seed = 300;
    const Envelope keys{0.01f, 0.5f, 0.35f, 0.45f};
    const Envelope bell{0.003f, 0.7f, 0.0f, 0.3f};
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& chord = kChords[static_cast<size_t>(bar % 4)];
        const float barStart = kBar * static_cast<float>(bar);
        // Keys: the chord on one and on the and of two; a triangle gives it a little bite.
        for (float at : {0.0f, kEighth * 3.0f}) {
            // The exact comparison works because `at` is the literal 0.0f from the list. The first
            // chord is held 1.4 beats, about 0.93 s, just short of the second one's entry at 1.0
            // s; that one is held 1.2 s, to 2.2 s into the bar.
            const float held = at == 0.0f ? kBeat * 1.4f : kBeat * 1.8f;
            for (int note : chord)
                def.layers.push_back(Tone(Waveform::Triangle, barStart + at, held,
                                          NoteFrequency(note + 12), 0, 0.08f, keys));
        }
        // Bass: root on one, fifth on three.
        for (int beat : {0, 2}) {
            // Seven semitones above the root is the fifth, whatever the chord's inner notes are.
            // An octave down, Dm7 plays 38 and then 45.
            const int note = (beat == 0 ? chord[0] : chord[0] + 7) - 12;
            const float at = barStart + kBeat * static_cast<float>(beat);
            def.layers.push_back(Tone(Waveform::Sine, at, kBeat * 1.7f, NoteFrequency(note), 0,
                                      0.40f, Note(0.7f, 0.2f)));
            def.layers.push_back(Tone(Waveform::Triangle, at, kBeat * 1.7f, NoteFrequency(note), 0,
                                      0.06f, Note(0.5f, 0.2f)));
        }
        // Bell: a sine with a faint fifth above, rung and left to fade.
        for (const Step& step : kMelody[static_cast<size_t>(bar)]) {
            // The melody is indexed by bar, not by bar % 4, so it needs a row for each of the
            // kBars bars. The last note starts at about 20.67 s and lasts 0.7 s, which carries it
            // just across the loop point at 21.33 s.
            const float at = barStart + kEighth * static_cast<float>(step.eighth);
            def.layers.push_back(
                Tone(Waveform::Sine, at, 0.7f, NoteFrequency(step.note), 0, 0.22f, bell));
            // 19 semitones is an octave and a fifth, about three times the frequency, so this
            // layer colours the strike like a third harmonic.
            def.layers.push_back(Tone(Waveform::Sine, at, 0.25f, NoteFrequency(step.note + 19), 0,
                                      0.03f, Hit(0.25f, 0.1f)));
        }
        // Beat: a soft kick on one, brushes on two and four, a shaker on the off-beats.
        def.layers.push_back(Tone(Waveform::Sine, barStart, 0.16f, 90, 45, 0.35f, Hit(0.16f)));
        // Two brushes and four shakers a bar use six seeds, 300 to 347 over the loop.
        for (int beat : {1, 3})
            def.layers.push_back(NoiseBurst(barStart + kBeat * static_cast<float>(beat), 0.14f,
                                            2500, 1200, 0.07f, Hit(0.14f, 0.05f), seed++));
        for (int eighth = 1; eighth < 8; eighth += 2)
            def.layers.push_back(NoiseBurst(barStart + kEighth * static_cast<float>(eighth), 0.03f,
                                            8000, 0, 0.025f, Hit(0.03f, 0.02f), seed++));
    }
    return def;
}

// The bricks game's loop: driving arcade, 128 bpm in A minor. A pumping square bass, a
// pulse-lead riff, kick on every beat and a snare on two and four.
SoundDef BricksMusicLoop() {
    // A beat is 0.46875 s, which makes a bar 1.875 s and the loop 15 s.
    constexpr float kBeat = 60.0f / 128.0f;  // seconds
    constexpr float kEighth = kBeat / 2.0f;
    constexpr float kBar = kBeat * 4.0f;
    constexpr int kBars = 8;
    // Am, F, G, E (the major dominant pulls back to Am across the seam), twice.
    constexpr std::array<std::array<int, 3>, 4> kChords = {
        {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}}};
    // Lead steps on the eighths: indices into the chord over two octaves, -1 = rest.
    constexpr std::array<int, 8> kRiffA = {3, -1, 2, 3, -1, 4, 3, 2};
    // Indices must not exceed 4: `spread` holds five notes here, one fewer than in MusicLoop.
    constexpr std::array<int, 8> kRiffB = {0, 1, 2, 3, 4, 3, 2, 1};

    SoundDef def{.name = std::string(sounds::kMusicBricks),
                 .length = kBar * kBars,
                 .loop = true,
                 .stream = true,
                 .peak = 0.65f};
    uint32_t seed = 400;
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& chord = kChords[static_cast<size_t>(bar % 4)];
        const float barStart = kBar * static_cast<float>(bar);
        const std::array<int, 5> spread = {chord[0], chord[1], chord[2], chord[0] + 12,
                                           chord[1] + 12};
        const auto& riff = bar < 4 ? kRiffA : kRiffB;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const float at = barStart + kEighth * static_cast<float>(eighth);
            // Bass pumping between the root and its octave.
            const int bass = chord[0] - 24 + (eighth % 2 == 1 ? 12 : 0);
            def.layers.push_back(Tone(Waveform::Square, at, kEighth * 0.6f, NoteFrequency(bass), 0,
                                      0.10f, Note(0.6f, 0.03f)));
            // The sine stays on the low root for every eighth while the square alternates octaves,
            // so the bottom end holds on the off-beats. In Am the sine plays 33 and the square 33,
            // then 45.
            def.layers.push_back(Tone(Waveform::Sine, at, kEighth * 0.7f,
                                      NoteFrequency(chord[0] - 24), 0, 0.22f, Note(0.8f, 0.03f)));
            const int step = riff[static_cast<size_t>(eighth)];
            // The rest check has to come before the cast: -1 converted to size_t would index far
            // outside `spread`.
            if (step >= 0) {
                const float note = NoteFrequency(spread[static_cast<size_t>(step)] + 12);
                def.layers.push_back(
                    Tone(Waveform::Square, at, kEighth * 0.5f, note, 0, 0.06f, Note(0.5f, 0.04f)));
                def.layers.push_back(Tone(Waveform::Triangle, at, kEighth * 0.5f, note, 0, 0.12f,
                                          Note(0.5f, 0.04f)));
            }
            if (eighth % 2 == 1)  // off-beat hat
                def.layers.push_back(
                    NoiseBurst(at, 0.02f, 10000, 0, 0.05f, Hit(0.02f, 0.01f), seed++));
        }
        for (int beat = 0; beat < 4; ++beat) {
            const float at = barStart + kBeat * static_cast<float>(beat);
            def.layers.push_back(Tone(Waveform::Sine, at, 0.13f, 150, 45, 0.45f, Hit(0.13f)));
            if (beat % 2 == 1) {  // snare: a noise crack over a short body
                // Hats and snares share one counter, and a bar's four hats are numbered before its
                // two snares. The seeds run from 400 to 447.
                def.layers.push_back(
                    NoiseBurst(at, 0.12f, 4500, 1500, 0.22f, Hit(0.12f, 0.04f), seed++));
                def.layers.push_back(
                    Tone(Waveform::Triangle, at, 0.06f, 210, 160, 0.14f, Hit(0.06f)));
            }
        }
        for (int note : chord)  // a thin pad under the bar, its tail wraps into the next
            def.layers.push_back(Tone(Waveform::Triangle, barStart, kBar, NoteFrequency(note), 0,
                                      0.035f, {0.2f, 0.2f, 0.8f, 0.2f}));
    }
    return def;
}

}  // namespace

// The effects are written out by hand and the loops come from the builders above. Noise seeds 11
// to 19 are used once each among the effects; give a new noise layer an unused one below 100,
// where the music's seeds begin.
std::vector<SoundDef> GameSoundDefs() {
    using W = Waveform;
    std::vector<SoundDef> defs;
    defs.push_back(Sound(sounds::kBlockLaunch, 0.6f,
                         {NoiseBurst(0, 0.18f, 400, 3200, 1.0f, {0.04f, 0.1f, 0.5f, 0.12f}, 11),
                          Tone(W::Sine, 0, 0.16f, 220, 520, 0.25f, {0.03f, 0.1f, 0.3f, 0.08f})}));
    defs.push_back(Sound(sounds::kBlockLand, 0.8f,
                         {Tone(W::Sine, 0, 0.15f, 130, 50, 1.0f, Hit(0.14f, 0.04f)),
                          NoiseBurst(0, 0.04f, 500, 150, 0.4f, Hit(0.04f), 12)}));
    defs.push_back(Sound(sounds::kMergePop, 0.7f,
                         {Tone(W::Sine, 0, 0.09f, 480, 1100, 1.0f, Hit(0.09f, 0.04f)),
                          Tone(W::Triangle, 0.01f, 0.06f, 960, 1800, 0.3f, Hit(0.06f))}));
    defs.push_back(Sound(sounds::kExplosion, 0.85f,
                         {NoiseBurst(0, 0.55f, 2500, 150, 1.0f, {0.004f, 0.45f, 0.0f, 0.15f}, 13),
                          Tone(W::Sine, 0, 0.4f, 90, 35, 0.6f, Hit(0.38f, 0.05f))}));
    // The layers cover different spans: a bright crack in the first 0.12 s, a rumble lasting 1 s,
    // a deep tone sliding from 70 to 28 Hz, and a second burst delayed by 0.15 s.
    defs.push_back(Sound(sounds::kDynamiteExplosion, 0.9f,
                         {NoiseBurst(0, 0.12f, 7000, 1500, 0.6f, Hit(0.12f), 14),
                          NoiseBurst(0, 1.0f, 900, 60, 1.0f, {0.006f, 0.8f, 0.0f, 0.25f}, 15),
                          Tone(W::Sine, 0, 0.8f, 70, 28, 0.7f, Hit(0.75f, 0.1f)),
                          NoiseBurst(0.15f, 0.3f, 3000, 600, 0.25f, Hit(0.3f, 0.1f), 16)}));
    defs.push_back(Sound(sounds::kButtonClick, 0.5f,
                         {Tone(W::Square, 0, 0.012f, 1800, 1400, 1.0f, Hit(0.012f, 0.008f)),
                          NoiseBurst(0, 0.01f, 5000, 0, 0.4f, Hit(0.01f, 0.005f), 17)}));
    // Two beeps of 0.12 s, the second starting at 0.2 s, about 0.08 s after the first ends. The
    // triangle doubles the square an octave lower.
    defs.push_back(Sound(sounds::kAlarmBeep, 0.55f,
                         {Tone(W::Square, 0, 0.12f, 988, 0, 0.6f, Note(0.8f, 0.03f)),
                          Tone(W::Triangle, 0, 0.12f, 494, 0, 0.4f, Note(0.8f, 0.03f)),
                          Tone(W::Square, 0.2f, 0.12f, 988, 0, 0.6f, Note(0.8f, 0.03f)),
                          Tone(W::Triangle, 0.2f, 0.12f, 494, 0, 0.4f, Note(0.8f, 0.03f))}));
    // Two notes a fifth apart, 88 then 95; the second enters at 0.07 s, while the first is still
    // in its long release. Each has a quieter partner an octave up.
    defs.push_back(Sound(
        sounds::kComboChime, 0.6f,
        {Tone(W::Sine, 0, 0.05f, NoteFrequency(88), 0, 1.0f, {0.002f, 0.05f, 0.5f, 0.35f}),
         Tone(W::Sine, 0, 0.05f, NoteFrequency(100), 0, 0.25f, Hit(0.05f, 0.2f)),
         Tone(W::Sine, 0.07f, 0.05f, NoteFrequency(95), 0, 1.0f, {0.002f, 0.05f, 0.5f, 0.45f}),
         Tone(W::Sine, 0.07f, 0.05f, NoteFrequency(107), 0, 0.25f, Hit(0.05f, 0.25f))}));
    defs.push_back(Sound(sounds::kBallHit, 0.45f,
                         {Tone(W::Triangle, 0, 0.02f, 1400, 1100, 1.0f, Hit(0.02f, 0.015f)),
                          Tone(W::Sine, 0, 0.015f, 2800, 0, 0.3f, Hit(0.015f, 0.01f))}));
    defs.push_back(Sound(sounds::kBallLaunch, 0.5f,
                         {Tone(W::Square, 0, 0.08f, 300, 900, 0.5f, Hit(0.08f, 0.03f)),
                          NoiseBurst(0, 0.06f, 2000, 4500, 0.5f, Hit(0.06f, 0.02f), 18)}));
    defs.push_back(Sound(sounds::kBombBlast, 0.85f,
                         {NoiseBurst(0, 0.4f, 3500, 250, 1.0f, {0.003f, 0.35f, 0.0f, 0.1f}, 19),
                          Tone(W::Sine, 0, 0.3f, 120, 40, 0.7f, Hit(0.28f, 0.05f)),
                          Tone(W::Square, 0, 0.05f, 200, 80, 0.2f, Hit(0.05f))}));
    defs.push_back(
        Sound(sounds::kPickUpBall, 0.55f,
              {Tone(W::Triangle, 0, 0.06f, NoteFrequency(84), 0, 1.0f, Note(0.6f, 0.06f)),
               Tone(W::Triangle, 0.06f, 0.06f, NoteFrequency(88), 0, 1.0f, Note(0.6f, 0.06f)),
               Tone(W::Triangle, 0.12f, 0.08f, NoteFrequency(91), 0, 1.0f, Note(0.6f, 0.12f))}));
    // Steps down through 67, 64 and 60, and the last note slides a further octave to 48. Each
    // triangle is paired with a quiet square, so a change of pitch or timing has to be made in
    // both.
    defs.push_back(
        Sound(sounds::kGameOver, 0.65f,
              {Tone(W::Triangle, 0.0f, 0.22f, NoteFrequency(67), 0, 1.0f, Note(0.7f, 0.1f)),
               Tone(W::Square, 0.0f, 0.22f, NoteFrequency(67), 0, 0.15f, Note(0.7f, 0.1f)),
               Tone(W::Triangle, 0.3f, 0.22f, NoteFrequency(64), 0, 1.0f, Note(0.7f, 0.1f)),
               Tone(W::Square, 0.3f, 0.22f, NoteFrequency(64), 0, 0.15f, Note(0.7f, 0.1f)),
               Tone(W::Triangle, 0.6f, 0.7f, NoteFrequency(60), NoteFrequency(48), 1.0f,
                    {0.005f, 0.1f, 0.7f, 0.3f}),
               Tone(W::Square, 0.6f, 0.7f, NoteFrequency(60), NoteFrequency(48), 0.15f,
                    {0.005f, 0.1f, 0.7f, 0.3f})}));
    SoundDef best = Sound(sounds::kNewBest, 0.65f, {});
    const std::array<int, 4> run = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < run.size(); ++i) {
        const float at = 0.1f * static_cast<float>(i);
        best.layers.push_back(
            Tone(W::Square, at, 0.08f, NoteFrequency(run[i]), 0, 0.35f, Note(0.6f, 0.05f)));
        best.layers.push_back(
            Tone(W::Triangle, at, 0.08f, NoteFrequency(run[i]), 0, 0.6f, Note(0.6f, 0.05f)));
    }
    // Enters at 0.42 s, just after the last note of the run, which starts at 0.3 s and lasts 0.08
    // s.
    for (int note : {84, 88, 91}) {  // held C major chord
        best.layers.push_back(Tone(W::Triangle, 0.42f, 0.5f, NoteFrequency(note), 0, 0.5f,
                                   {0.01f, 0.1f, 0.7f, 0.35f}));
        best.layers.push_back(Tone(W::Square, 0.42f, 0.5f, NoteFrequency(note), 0, 0.12f,
                                   {0.01f, 0.1f, 0.7f, 0.35f}));
    }
    defs.push_back(std::move(best));
    defs.push_back(MusicLoop());
    defs.push_back(MergeMusicLoop());
    defs.push_back(BricksMusicLoop());
    return defs;
}

SoundBank BuildGameSoundBank() {
    SoundBank bank;
    // `def` refers into a temporary vector that is destroyed when the loop ends, so the callback
    // captures a copy. A reference capture would dangle by the time the bank first makes the
    // sound.
    for (const SoundDef& def : GameSoundDefs())
        bank.AddLazy(def.name, [def] { return SoundSynth::Make(def); });
    return bank;
}

}  // namespace sounds
