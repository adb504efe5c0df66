#include "library/gif/Gif_NeuQuant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kSpecials = 3;
constexpr int32_t kCycles = 100;
constexpr double kInitAlpha = 1024.0;
constexpr double kGamma = 1024.0;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kInitRadius = 32.0 * 64.0;  // neighbourhood radius 32, kept scaled by 64
constexpr double kRadiusScale = 64.0;
constexpr double kRadiusDecrease = 30.0;
constexpr int32_t kPrimes[4] = {499, 491, 487, 503};

double Blue(uint32_t p) { return double((p >> 16) & 0xFF); }
double Green(uint32_t p) { return double((p >> 8) & 0xFF); }
double Red(uint32_t p) { return double(p & 0xFF); }

int32_t Step(int32_t count)
{
    for (int i = 0; i < 3; ++i)
        if (count % kPrimes[i] != 0) return kPrimes[i];
    return kPrimes[3];
}

int32_t NeighbourRadius(double radius)
{
    const int32_t r = int32_t(radius / kRadiusScale);
    return r <= 1 ? 0 : r;
}

}  // namespace

void CNeuQuant::Init(uint32_t background)
{
    const double special[kSpecials][3] = {{0, 0, 0}, {255, 255, 255}, {Blue(background), Green(background), Red(background)}};
    for (int32_t i = 0; i < kColours; ++i) {
        const double grey = double(i - kSpecials) * 255.0 / double(kColours - 1 - kSpecials);
        for (int k = 0; k < 3; ++k) m_net[i].c[k] = i < kSpecials ? special[i][k] : grey;
        m_freq[i] = 1.0 / kColours;
        m_bias[i] = 0;
    }
}

int32_t CNeuQuant::SpecialFind(double b, double g, double r) const
{
    for (int32_t i = 0; i < kSpecials; ++i)
        if (m_net[i].c[0] == b && m_net[i].c[1] == g && m_net[i].c[2] == r) return i;
    return -1;
}

// The winner by distance minus bias; every learning neuron's frequency decays
// and its bias follows it, the winner's frequency and bias gain the share.
int32_t CNeuQuant::Contest(double b, double g, double r)
{
    double bestBiased = 1e30;
    int32_t bestBiasedPos = kSpecials;
    for (int32_t i = kSpecials; i < kColours; ++i) {
        const Neuron& n = m_net[i];
        const double dist = std::fabs(n.c[0] - b) + std::fabs(n.c[1] - g) + std::fabs(n.c[2] - r);
        const double biased = dist - m_bias[i];
        if (biased < bestBiased) {
            bestBiased = biased;
            bestBiasedPos = i;
        }
        m_freq[i] -= kBeta * m_freq[i];
        m_bias[i] += kBeta * kGamma * m_freq[i];
    }
    m_freq[bestBiasedPos] += kBeta;
    m_bias[bestBiasedPos] -= kBeta * kGamma;
    return bestBiasedPos;
}

void CNeuQuant::AlterSingle(double alpha, int32_t i, double b, double g, double r)
{
    const double a = alpha / kInitAlpha;
    Neuron& n = m_net[i];
    n.c[0] -= a * (n.c[0] - b);
    n.c[1] -= a * (n.c[1] - g);
    n.c[2] -= a * (n.c[2] - r);
}

void CNeuQuant::AlterNeighbours(double alpha, int32_t radius, int32_t i, double b, double g, double r)
{
    const int32_t lo = std::max(i - radius, kSpecials - 1);
    const int32_t hi = std::min(i + radius, kColours);
    const double r2 = double(radius) * double(radius);
    int32_t j = i + 1, k = i - 1;
    for (int32_t m = 1; j < hi || k > lo; ++m) {
        const double a = alpha * (r2 - double(m) * double(m)) / r2;
        if (j < hi) AlterSingle(a, j++, b, g, r);
        if (k > lo) AlterSingle(a, k--, b, g, r);
    }
}

void CNeuQuant::Learn(const uint32_t* pixels, int32_t count, int32_t sampleFactor)
{
    sampleFactor = std::clamp(sampleFactor, 1, 30);
    Init(count > 0 ? pixels[0] : 0);
    const int32_t samples = count / sampleFactor;
    // Too few samples for one per rate reduction: reduce after every sample.
    const int32_t delta = std::max(samples / kCycles, 1);
    const double alphaDecrease = 30.0 + double((sampleFactor - 1) / 3);
    const int32_t step = Step(count);
    double alpha = kInitAlpha, radius = kInitRadius;
    int32_t rad = NeighbourRadius(radius);
    int64_t pos = 0;
    for (int32_t i = 0; i < samples;) {
        const uint32_t p = pixels[pos];
        const double b = Blue(p), g = Green(p), r = Red(p);
        if (SpecialFind(b, g, r) < 0) {
            const int32_t j = Contest(b, g, r);
            AlterSingle(alpha, j, b, g, r);
            if (rad) AlterNeighbours(alpha, rad, j, b, g, r);
        }
        pos = (pos + step) % count;
        if (++i % delta == 0) {
            alpha -= alpha / alphaDecrease;
            radius -= radius / kRadiusDecrease;
            rad = NeighbourRadius(radius);
        }
    }
    BuildIndex();
}

// Rounds and clamps the neurons, sorts them by green and indexes each green
// value to the first entry at or after it.
void CNeuQuant::BuildIndex()
{
    for (int32_t i = 0; i < kColours; ++i)
        for (int k = 0; k < 3; ++k) m_colour[i][k] = std::clamp(int32_t(m_net[i].c[k] + 0.5), 0, 255);
    int32_t previous = 0, start = 0;
    for (int32_t i = 0; i < kColours; ++i) {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < kColours; ++j)
            if (m_colour[j][1] < m_colour[smallest][1]) smallest = j;
        if (smallest != i) std::swap(m_colour[i], m_colour[smallest]);
        const int32_t green = m_colour[i][1];
        if (green != previous) {
            m_greenIndex[previous] = (start + i) >> 1;
            for (int32_t j = previous + 1; j < green; ++j) m_greenIndex[j] = i;
            previous = green;
            start = i;
        }
    }
    m_greenIndex[previous] = (start + kColours - 1) >> 1;
    for (int32_t j = previous + 1; j < 256; ++j) m_greenIndex[j] = kColours - 1;
}

void CNeuQuant::Palette(uint8_t rgb[kColours * 3]) const
{
    for (int32_t i = 0; i < kColours; ++i) {
        rgb[i * 3 + 0] = uint8_t(m_colour[i][2]);
        rgb[i * 3 + 1] = uint8_t(m_colour[i][1]);
        rgb[i * 3 + 2] = uint8_t(m_colour[i][0]);
    }
}

// Searched outwards from the pixel's green entry; a side stops once its green
// difference alone reaches the best distance.
int32_t CNeuQuant::Index(uint32_t pixel) const
{
    const int32_t b = int32_t((pixel >> 16) & 0xFF), g = int32_t((pixel >> 8) & 0xFF), r = int32_t(pixel & 0xFF);
    int32_t best = 1000, bestPos = -1;
    int32_t i = m_greenIndex[g], j = i - 1;
    auto consider = [&](int32_t at, int32_t greenDist) {
        int32_t d = greenDist + std::abs(m_colour[at][0] - b);
        if (d >= best) return;
        d += std::abs(m_colour[at][2] - r);
        if (d < best) {
            best = d;
            bestPos = at;
        }
    };
    while (i < kColours || j >= 0) {
        if (i < kColours) {
            const int32_t dist = m_colour[i][1] - g;
            if (dist >= best) i = kColours;
            else consider(i++, std::abs(dist));
        }
        if (j >= 0) {
            const int32_t dist = g - m_colour[j][1];
            if (dist >= best) j = -1;
            else consider(j--, std::abs(dist));
        }
    }
    return bestPos < 0 ? 0 : bestPos;
}
