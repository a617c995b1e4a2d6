#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack-decay-sustain-release shape of one layer's level.
struct Envelope {
    float attack = 0.005f;  // seconds from silence to full level
    float decay = 0.05f;    // seconds from full level down to `sustain`
    float sustain = 0.8f;   // level 0..1 held until the layer's duration ends
    float release = 0.05f;  // seconds from the level at the end of the duration to silence
};

// One voice of a synthesized sound: a tone, a glide or a noise burst.
struct SynthLayer {
    Waveform wave = Waveform::Sine;
    float start = 0;        // seconds from the start of the sound
    float duration = 0.1f;  // seconds held before the release
    float frequency = 440;  // Hz at the start; for noise, the low-pass cutoff
    float endFrequency =
        0;           // Hz reached at the end of the duration (exponential glide); 0 = steady
    float gain = 1;  // linear
    Envelope envelope;
    uint32_t seed = 1;  // noise only; the same seed gives the same burst
};

struct SoundDef {
    std::string name;
    int sampleRate = 44100;  // samples per second, 8000..96000
    std::vector<SynthLayer> layers;
    float length = 0;   // seconds; 0 = until the last release ends
    bool loop = false;  // tails past `length` wrap to the start, so the clip loops seamlessly
    // Made as it is played (SoundSynth::Stream) instead of kept whole: for long sounds
    // such as music, of which a voice needs only a little at a time.
    bool stream = false;
    float peak = 0.9f;  // the loudest sample is scaled to this (0..1); 0 = keep the raw level
};

// Renders sounds from layer descriptions. Pure: the same definition always gives the
// same samples. Layers with a non-positive or non-finite duration or frequency are
// skipped (logged); a sound is at most kMaxSeconds long.
class SoundSynth {
public:
    static constexpr float kMaxSeconds = 60.0f;

    static std::vector<float> RenderSamples(const SoundDef& def);
    static AudioClipPtr Render(const SoundDef& def);
    // The samples of Render made as they are read, a chunk at a time: each reader keeps
    // every layer's oscillator where it is. The loudest sample is found up front by one
    // pass over the whole sound, which keeps nothing of it.
    static std::shared_ptr<const AudioSampleSource> MakeSource(const SoundDef& def);
    static AudioClipPtr Stream(const SoundDef& def);
    // Stream when `def.stream`, else Render.
    static AudioClipPtr Make(const SoundDef& def);
};

// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
float NoteFrequency(int midiNote);

}  // namespace engine
