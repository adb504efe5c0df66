#pragma once
// A path: defining points with relative speeds, and the curve computed from
// them (straight or smooth, open or closed) that instances follow and scripts
// sample by fraction of its length. Every change recomputes the curve and its
// lengths at once, so a reader never sees a stale curve.
#include <cstddef>
#include <cstdint>
#include <vector>

// A defining point; speed is a percentage (100 keeps the follower's speed).
struct PathPoint {
    float x, y, speed;
};

// A point of the computed curve with its distance from the curve's start.
struct PathCurvePoint {
    float x, y, speed, distance;
};

class CPath {
public:
    CPath() = default;

    // Fills the path from stored data (the precision kept as given).
    void LoadFromData(int32_t kind, bool closed, int32_t precision, const PathPoint* points, int32_t count);

    int32_t AddPoint(float x, float y, float speed);
    void InsertPoint(int32_t index, float x, float y, float speed);
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    void Clear();
    void Assign(const CPath* source);
    void Append(const CPath* source);

    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);

    void Shift(float dx, float dy);
    void Rotate(float degrees);
    void Rescale(float xs, float ys);
    void Flip();
    void Mirror();
    void Reverse();

    // The point at index; a shared default point (0, 0, speed 1) out of range.
    const PathPoint& GetPoint(int32_t index) const;
    // x, y and speed at fraction t (clamped to 0..1) of the length.
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;
    float GetSpeed(float t) const;

    float GetLength() const { return m_length; }
    // The speed-weighted length: the time the curve takes at speed 1.
    float GetTimeLength() const { return m_timeLength; }
    int32_t GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed; }
    int32_t GetPrecision() const { return m_precision; }
    int32_t GetCount() const { return static_cast<int32_t>(m_points.size()); }
    int32_t GetCurveCount() const { return static_cast<int32_t>(m_curve.size()); }
    const PathCurvePoint& GetCurvePoint(int32_t index) const { return m_curve[static_cast<size_t>(index)]; }

private:
    void Compute();
    void ComputeStraight();
    void ComputeSmooth();
    void Subdivide(PathPoint p0, PathPoint p1, PathPoint p2, int32_t depth);
    void AppendCurve(const PathPoint& p);
    void ComputeLengths();
    // Transforms about the centre of the points' bounding box.
    template <class Map>
    void AboutCentre(Map map);

    std::vector<PathPoint> m_points;
    std::vector<PathCurvePoint> m_curve;
    int32_t m_kind = 0;
    bool m_closed = true;
    int32_t m_precision = 4;
    float m_length = 0;
    float m_timeLength = 0;
};
