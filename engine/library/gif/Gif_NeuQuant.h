#pragma once
// The NeuQuant neural-network colour quantiser (floating-point form, with
// three special colours that never learn: black, white and the first pixel
// sampled as the background): learns a 256-colour palette from a block of
// pixels and maps each pixel to its nearest palette entry. Animated GIF
// frames of their own palette are made with it.
#include <cstdint>

class CNeuQuant {
public:
    static constexpr int kColours = 256;

    // Pixels are 32-bit words with red in the lowest byte; alpha is ignored.
    // `sampleFactor` 1..30 (1 learns from every pixel). Needs at least 503
    // pixels (the largest sampling step).
    void Learn(const uint32_t* pixels, int32_t count, int32_t sampleFactor);
    // The palette in its sorted order, red, green, blue per entry.
    void Palette(uint8_t rgb[kColours * 3]) const;
    // The entry nearest to a pixel (sum of absolute channel differences).
    int32_t Index(uint32_t pixel) const;

private:
    struct Neuron {
        double c[3];  // blue, green, red (the pixel's bits 16-23, 8-15, 0-7)
    };
    void Init(uint32_t background);
    int32_t SpecialFind(double b, double g, double r) const;
    int32_t Contest(double b, double g, double r);
    void AlterSingle(double alpha, int32_t i, double b, double g, double r);
    void AlterNeighbours(double alpha, int32_t radius, int32_t i, double b, double g, double r);
    void BuildIndex();

    Neuron m_net[kColours];
    double m_freq[kColours];
    double m_bias[kColours];
    int32_t m_colour[kColours][3];  // rounded, sorted by green
    int32_t m_greenIndex[256];
};
